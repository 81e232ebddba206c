// Torn appends of a real writer that the file-size limit kills.
#include "platform/append_in_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>

#include "support/forked_children.h"
#include "support/temp_dir.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

class TornAppend : public ::testing::Test {
 protected:
  // The file as an append killed after `written` bytes left it, with its
  // note; the torn file's bytes.
  std::string Tear(size_t written) {
    test::WriteFile(pdf_, old_);
    test::RunInChildrenAtOnce(1, [&](int) {
      const rlimit cap{old_.size() + written, old_.size() + written};
      std::string what;
      return setrlimit(RLIMIT_FSIZE, &cap) == 0 && AppendInPlace(::open(pdf_.c_str(), O_RDWR), pdf_, append_, old_.size(), what);
    });
    return test::ReadFile(pdf_);
  }

  // base with the same append written whole by another writer (its own
  // token), at path (a scratch file when "").
  std::string AppendedTo(const std::string& base, const std::string& path = "") {
    const std::string other = test::WriteFile(path.empty() ? dir_.file("other.pdf") : path, base);
    const int fd = ::open(other.c_str(), O_RDWR);
    std::string what;
    EXPECT_EQ(AppendInPlace(fd, other, append_, base.size(), what), 0) << what;
    ::close(fd);
    return test::ReadFile(other);
  }

  // The whole append a torn one would have made: its token line, then the rest.
  std::string Whole(const std::string& torn) const {
    return torn.substr(0, old_.size() + AppendLead().size()) + append_.substr(AppendLead().size());
  }

  bool Exists(const std::string& path) const { return fs::exists(fs::symlink_status(path)); }

  const std::string old_ = "%PDF-1.4\n" + std::string(5000, 'o') + "\n%%EOF\n";
  const std::string append_ = AppendLead() + "12 0 obj\n<< /Length 20000 >>\nstream\n" + std::string(20000, 'a');
  test::TempDir dir_;
  const std::string pdf_ = dir_.file("book.pdf"), note_ = dir_.file(".book.pdf.tessaprint-append");
};

TEST_F(TornAppend, EveryAppendBeginsWithALineHoldingItsOwnToken) {
  const std::string lead = AppendLead();
  EXPECT_EQ(lead.front(), '\n');
  EXPECT_EQ(lead.back(), '\n');
  EXPECT_EQ(lead[1], '%');  // a PDF comment
  const std::string a = AppendedTo(old_), b = AppendedTo(old_);
  ASSERT_EQ(a.size(), old_.size() + append_.size());
  EXPECT_EQ(a.substr(old_.size() + lead.size()), append_.substr(lead.size()));
  EXPECT_NE(a.substr(old_.size(), lead.size()), b.substr(old_.size(), lead.size())) << "one token per append";
  EXPECT_EQ(a.substr(old_.size(), lead.size()).find_first_of("\n", 1), lead.size() - 1) << "a line of its own";
  // Bytes that do not begin with the lead are refused, and nothing is written.
  std::string what;
  const int fd = ::open(pdf_.c_str(), O_RDWR | O_CREAT, 0644);
  EXPECT_EQ(AppendInPlace(fd, pdf_, "\n12 0 obj\n", 0, what), EINVAL);
  ::close(fd);
  EXPECT_EQ(fs::file_size(pdf_), 0u);
  EXPECT_FALSE(Exists(note_));
}

TEST_F(TornAppend, OnlyTheWritersOwnTornTailIsCut) {
  std::string changed = old_;
  changed[old_.size() - 20] = 'x';
  using Since = std::function<std::string(const std::string& torn)>;
  const Since asTorn = [](const std::string& torn) { return torn; };
  // Bytes written before the kill, the file since, and whether the mend cuts it back.
  const std::vector<std::tuple<size_t, Since, TornAppendMend>> cases = {
      {9000, asTorn, TornAppendMend::kCut},
      {1, asTorn, TornAppendMend::kCut},   // a part of the token line
      {20, asTorn, TornAppendMend::kCut},
      // Restored, then updated by another program.
      {9000, [&](const std::string& torn) { return torn.substr(0, old_.size() + 100) + std::string(200, 'u'); },
       TornAppendMend::kNothingToCut},
      // A copy put back in place (cp keeps the inode) that had a small
      // append of its own: the same bytes, so the same first 4 KB but for the token.
      {0, [&](const std::string&) { return AppendedTo(old_).substr(0, old_.size() + 3000); }, TornAppendMend::kNothingToCut},
      {0, [&](const std::string&) { return AppendedTo(old_); }, TornAppendMend::kNothingToCut},
      // Another program's short tail.
      {0, [&](const std::string&) { return old_ + "\n%%EOF\n"; }, TornAppendMend::kNothingToCut},
      {9000, [&](const std::string& torn) { return changed + torn.substr(old_.size()); }, TornAppendMend::kNothingToCut},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [written, since, mend] = cases[i];
    const std::string torn = Tear(written);
    ASSERT_EQ(torn.size(), old_.size() + written) << i;
    ASSERT_TRUE(Exists(note_)) << i;
    const std::string now = since(torn);
    if (now != torn) test::WriteFile(pdf_, now);  // in place, as cp does
    EXPECT_EQ(MendTornAppend(pdf_), mend) << i;
    EXPECT_EQ(test::ReadFile(pdf_), mend == TornAppendMend::kCut ? old_ : now) << i;
    EXPECT_FALSE(Exists(note_)) << i;
  }
}

TEST_F(TornAppend, AnUnreadableWholeAppendKeepsItsNoteAndAnotherUsersNoteCountsForNothing) {
  test::WriteFile(pdf_, Whole(Tear(9000)));
  // The mend in a child whose reads past the old length fail.
  EXPECT_EQ(test::RunInChildrenAtOnce(1, [&](int) {
              sock_filter code[] = {
                  BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                  BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pread64, 0, 3),
                  BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3])),
                  BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, static_cast<uint32_t>(old_.size()), 0, 1),
                  BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
              const sock_fprog filter{static_cast<unsigned short>(std::size(code)), code};
              return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0 &&
                     MendTornAppend(pdf_) == TornAppendMend::kUnsettled;
            }), 1);
  EXPECT_EQ(MendTornAppend(pdf_), TornAppendMend::kNothingToCut);
  EXPECT_EQ(fs::file_size(pdf_), old_.size() + append_.size());
  if (::geteuid() != 0) return;  // only root can give a note away
  Tear(9000);
  ASSERT_EQ(::lchown(note_.c_str(), 65534, 65534), 0);
  EXPECT_EQ(MendTornAppend(pdf_), TornAppendMend::kNoNote);
  EXPECT_EQ(fs::file_size(pdf_), old_.size() + 9000);
}

// A note another user put beside the file in a shared folder (a link or a
// plain file under the note's name) is neither obeyed nor in the way: the
// append's own note goes to the user's private state folder, and a torn
// append is cut by it all the same.
TEST_F(TornAppend, ANotePlantedBesideTheFileBlocksNoAppend) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
  const test::ScopedHome home(dir_.file("home"));
  const std::string state = dir_.file("home/.local/state/tessaprint/private");
  for (const bool link : {true, false}) {
    fs::remove(note_);
    if (link) ASSERT_EQ(::symlink("0 0 0 0 0 0", note_.c_str()), 0);
    else test::WriteFile(note_, "planted");
    ASSERT_EQ(::lchown(note_.c_str(), 65534, 65534), 0);
    ASSERT_EQ(AppendedTo(old_, pdf_).size(), old_.size() + append_.size()) << link;
    EXPECT_TRUE(fs::is_empty(state)) << "no note left";
    const std::string torn = Tear(9000);
    ASSERT_EQ(torn.size(), old_.size() + 9000) << link;
    ASSERT_EQ(std::distance(fs::directory_iterator(state), fs::directory_iterator()), 1) << "the private note";
    struct stat st {};
    EXPECT_EQ(::stat(state.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(MendTornAppend(pdf_), TornAppendMend::kCut) << link;
    EXPECT_EQ(test::ReadFile(pdf_), old_);
    EXPECT_TRUE(fs::is_empty(state));
    // The planted note stays as it was: never obeyed, never removed.
    ASSERT_EQ(::lstat(note_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(S_ISLNK(st.st_mode), link);
  }
}

}  // namespace
}  // namespace tessa
