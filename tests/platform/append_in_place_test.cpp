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
  // The bytes an append killed after `written` bytes left, with its note.
  std::string Tear(size_t written) {
    test::WriteFile(pdf_, old_);
    test::RunInChildrenAtOnce(1, [&](int) {
      const rlimit cap{old_.size() + written, old_.size() + written};
      std::string what;
      return setrlimit(RLIMIT_FSIZE, &cap) == 0 && AppendInPlace(::open(pdf_.c_str(), O_RDWR), pdf_, append_, old_.size(), what);
    });
    return test::ReadFile(pdf_);
  }

  // base with the same append written whole by another writer (its own token).
  std::string AppendedTo(const std::string& base) {
    const std::string other = test::WriteFile(dir_.file("other.pdf"), base);
    const int fd = ::open(other.c_str(), O_RDWR);
    std::string what;
    EXPECT_EQ(AppendInPlace(fd, other, append_, base.size(), what), 0) << what;
    ::close(fd);
    return test::ReadFile(other);
  }

  static bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

  const std::string old_ = "%PDF-1.4\n" + std::string(5000, 'o') + "\n%%EOF\n";
  const std::string append_ = AppendLead() + "12 0 obj\n<< /Length 20000 >>\nstream\n" + std::string(20000, 'a');
  test::TempDir dir_;
  const std::string pdf_ = dir_.file("book.pdf"), note_ = dir_.file(".book.pdf.tessaprint-append");
};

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
      // A copy put back in place (cp keeps the inode) with the same append of its own but for the token.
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
  // The whole append the torn one would have made: its token line, then the rest.
  test::WriteFile(pdf_, Tear(9000).substr(0, old_.size() + AppendLead().size()) + append_.substr(AppendLead().size()));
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

}  // namespace
}  // namespace tessa
