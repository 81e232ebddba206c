#include "pdfcontrol/files/temp_work_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quirepane {
namespace {

// The working file is made with its placeholder, an empty file of the user's, so that no
// link another user puts in the temporary folder stands under its name; both go with it.
TEST(TempWorkFile, TheWorkingFileIsMadeWithItsPlaceholder) {
  tessa::test::TempDir dir;
  const tessa::test::ScopedEnv tmp("TMPDIR", dir.path().string());
  std::string placeholder, working;
  {
    const TempWorkFile work(".bmp");
    placeholder = work.placeholder();
    working = work.path();
    EXPECT_EQ(working, placeholder + ".bmp");
    struct stat st {};
    ASSERT_EQ(::lstat(working.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(working)));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(placeholder)));
}

}  // namespace
}  // namespace quirepane
