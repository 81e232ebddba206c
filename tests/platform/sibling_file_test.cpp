/*
 * Tests the helpers that place temporary and replacement files beside a target. They cover the
 * temporary-name pattern, the free sibling name, how a path through symbolic links resolves to the
 * file actually written, and the mode a replacement file gets. The link test needs root, because
 * only root can hand a link or a folder to another owner. It runs the same steps in a sticky
 * shared folder and in a plain one, so the two outcomes can be compared side by side.
 */
#include "platform/sibling_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_dir.h"

namespace tessa {
namespace {

TEST(SiblingFile, TemporaryNameStaysBesideTheTargetAndWithinTheNameLimit) {
  EXPECT_EQ(SiblingTempPattern("/a/b/job.zol"), "/a/b/.job.zol.XXXXXX");
  EXPECT_EQ(SiblingTempPattern("job.zol"), "./.job.zol.XXXXXX");
  // The usual pattern here would be 1 + 250 + 7 = 258 characters, past the name limit, so the
  // pattern falls back to a short fixed name in the same folder.
  EXPECT_EQ(SiblingTempPattern("/a/" + std::string(250, 'x')), "/a/.tmp.XXXXXX");
}

TEST(SiblingFile, FreeNameLiesBesideTheTargetKeepsTheSuffixAndIsNotTaken) {
  test::TempDir dir;
  // The 250-character name cannot be kept whole, yet the free name must still end in .pdf and lie
  // in the same folder.
  for (const std::string& name : {std::string("out.pdf"), std::string(250, 'x')}) {
    const std::string free = FreeSiblingName(dir.file(name), ".pdf");
    ASSERT_FALSE(free.empty()) << name;
    EXPECT_EQ(std::filesystem::path(free).parent_path(), dir.path());
    EXPECT_TRUE(free.ends_with(".pdf"));
    EXPECT_FALSE(std::filesystem::exists(free));
  }
  // A folder that cannot exist yields "" rather than a name nobody can create.
  EXPECT_EQ(FreeSiblingName("/proc/no-such-folder/out.pdf"), "");
}

// In a sticky folder a link is followed only where protected_symlinks follows it (the
// user's own or the folder owner's); elsewhere every link is followed.
TEST(SiblingFile, ALinkAnotherUserMadeInASharedFolderLandsNowhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
  test::TempDir dir;
  const std::string target = test::WriteFile(dir.path() / "target.pdf", "%PDF");
  for (const char* folder : {"sticky", "open"}) {
    const std::string shared = dir.file(folder), link = shared + "/out.pdf";
    const bool sticky = std::string(folder) == "sticky";
    std::filesystem::create_directory(shared);
    // 01777 adds the sticky bit to a folder anyone may write.
    ASSERT_EQ(::chmod(shared.c_str(), sticky ? 01777 : 0777), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(WrittenPath(link), target) << folder << ": the user's own link";
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    // Cleared first, so the EACCES check below can only come from this call.
    errno = 0;
    EXPECT_EQ(WrittenPath(link), sticky ? "" : target) << folder << ": another user's link";
    if (sticky) { EXPECT_EQ(errno, EACCES); }
    // A chain is followed link by link: a good first link does not carry a bad second one.
    const std::string first = dir.file("first.pdf");
    // The first link is the user's own and lies outside the shared folder, so only the second link
    // in the chain can stop the resolution.
    ASSERT_EQ(::symlink(link.c_str(), first.c_str()), 0);
    EXPECT_EQ(WrittenPath(first), sticky ? "" : target) << folder;
    std::filesystem::remove(first);
    // The folder's owner's link is followed.
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    // Link and folder now share one owner, so even the sticky folder follows the link.
    EXPECT_EQ(WrittenPath(link), target) << folder << ": the folder owner's link";
  }
}

TEST(SiblingFile, ModeIsTheOldFilesOrTheUmasksForANewOne) {
  test::TempDir dir;
  const std::string old = test::WriteFile(dir.path() / "old", "x");
  ::chmod(old.c_str(), 0640);
  // An existing file's own mode is kept, whatever the umask.
  EXPECT_EQ(ReplacementFileMode(old), 0640u);
  // Example: 0666 under umask 027 loses group write and all bits for others, leaving 0640; the old
  // mask is restored afterwards.
  const mode_t mask = ::umask(027);
  EXPECT_EQ(ReplacementFileMode(dir.file("new")), 0640u);
  ::umask(mask);
}

}  // namespace
}  // namespace tessa
