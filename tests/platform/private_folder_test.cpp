#include "platform/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

// The journals' folder: $XDG_RUNTIME_DIR/tessaprint where that is the user's own and
// closed to others, else tessaprint-UID in TMPDIR, mode 700; never a link, a folder
// open to others or another user's.
TEST(PrivateFolder, OnlyAFolderOfTheUsersOwnClosedToOthersIsUsed) {
  test::TempDir dir;
  const test::ScopedEnv tmp("TMPDIR", dir.path().string() + "/"), runtime("XDG_RUNTIME_DIR", dir.file("run"));
  const std::string own = dir.file("tessaprint-" + std::to_string(::geteuid()));
  fs::create_directory(dir.file("run"));
  ::chmod(dir.file("run").c_str(), 0755);
  EXPECT_EQ(PrivateRuntimeFolder(), own) << "a runtime folder open to others";
  struct stat st {};
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(dir.file("run").c_str(), 0700);
  EXPECT_EQ(PrivateRuntimeFolder(), dir.file("run/tessaprint"));
  EXPECT_EQ(PrivateRuntimeFolders(), (std::vector<std::string>{dir.file("run/tessaprint"), own}));

  const test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", "");
  fs::remove(own);
  fs::create_directory_symlink(dir.file("run/tessaprint"), own);
  EXPECT_EQ(PrivateRuntimeFolder(), "") << "a link";
  fs::remove(own);
  fs::create_directory(own);
  ::chmod(own.c_str(), 0777);
  EXPECT_EQ(PrivateRuntimeFolder(), "") << "a folder open to others";
  if (::geteuid() == 0) {
    ::chmod(own.c_str(), 0700);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    EXPECT_EQ(PrivateRuntimeFolder(), "") << "another user's folder";
    EXPECT_EQ(PrivateRuntimeFolders(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tessa
