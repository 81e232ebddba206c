#include "platform/output_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tessa {
namespace {

// A lock file that is there already (another user's, in the shared folder
// for lock files, or any file under its name) is locked as it is: its mode
// stays, and only its maker removes it.
TEST(OutputLock, ALockFileThatIsThereAlreadyKeepsItsModeAndItsMaker) {
  test::TempDir dir;
  const std::string lock = OutputLock::LockFileOf(dir.file("out.pdf"));
  test::WriteFile(lock, "");
  ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
  {
    const OutputLock held(dir.file("out.pdf"));
    EXPECT_TRUE(held.held());
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(std::filesystem::exists(lock), root) << "another user's lock file stays";
  std::filesystem::remove(lock);
  // A lock file of its own making goes when the lock does.
  { const OutputLock held(dir.file("out.pdf")); }
  EXPECT_FALSE(std::filesystem::exists(lock));
}

}  // namespace
}  // namespace tessa
