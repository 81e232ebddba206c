#include "pdfcontrol/image/image_decoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "pdfcontrol/private_parts.h"
#include "pdfcontrol/tiff/tiff_messages.h"
#include "platform/stop_signals.h"

extern char** environ;

namespace quirepane {
namespace {

constexpr size_t kMostKeptMessages = 16 * 1024;

std::mutex g_messagesMutex;
std::string g_messages;  // what the TIFF reader said in the decoding process since the last take

void KeepMessages(const std::string& messages) {
  if (messages.empty()) return;
  const std::lock_guard<std::mutex> lock(g_messagesMutex);
  if (g_messages.size() <= kMostKeptMessages) g_messages += messages;
}

// One decoding process and our end of its socket.
class DecoderProcess {
 public:
  DecoderProcess(pid_t pid, int fd) : pid_(pid), fd_(fd), parent_(::getpid()) {}
  ~DecoderProcess() {
    // Closing the socket ends a process that waits for its next request.
    ::close(fd_);
    // A forked copy of this process leaves its parent's decoder alone.
    if (!done_ && ::getpid() == parent_) {
      // Let it go: it ends on the closed socket, and is then reaped here
      // when it has, else it is ended (it may be stuck).
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
  }
  DecoderProcess(const DecoderProcess&) = delete;
  DecoderProcess& operator=(const DecoderProcess&) = delete;

  // The answer, or nullopt with *fault saying how the process failed.
  std::optional<DecodeAnswer> Ask(const DecodeRequest& request, double seconds, std::string& fault) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    if (!SendRequest(fd_, request)) {
      fault = Ended();
      return std::nullopt;
    }
    bool timedOut = false;
    int stopped = 0;
    const ReadWait wait = [&](int fd) {
      for (;;) {
        if ((stopped = tessa::StopSignalReceived()) != 0) return false;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
          timedOut = true;
          return false;
        }
        const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        pollfd p{fd, POLLIN, 0};
        // Short waits, so that a stop signal is seen soon.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long>(ms + 1, 100)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
      }
    };
    std::optional<DecodeAnswer> answer = ReceiveAnswer(fd_, wait);
    if (answer) return answer;
    if (timedOut || stopped) {
      ::kill(pid_, SIGKILL);
      Reap();
      fault = stopped ? "the image decoder was stopped by signal " + std::to_string(stopped)
                      : "the image decoder took longer than " + std::to_string(static_cast<long>(seconds)) +
                            " seconds on this file and was ended";
      return std::nullopt;
    }
    fault = Ended();
    return std::nullopt;
  }

 private:
  // How the process ended, once it has.
  std::string Ended() {
    // The socket closed: the process is ending; give it a moment to be reaped.
    for (int i = 0; i < 200 && !done_; ++i) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
      else ::usleep(5000);
    }
    if (!done_) {
      ::kill(pid_, SIGKILL);
      Reap();
    }
    if (WIFSIGNALED(status_)) {
      const int sig = WTERMSIG(status_);
      const char* name = ::strsignal(sig);
      return "the image decoder failed on this file (killed by signal " + std::to_string(sig) +
             (name ? std::string(", ") + name : std::string()) + ")";
    }
    if (WIFEXITED(status_))
      return "the image decoder failed on this file (it ended with code " + std::to_string(WEXITSTATUS(status_)) + ")";
    return "the image decoder failed on this file";
  }

  void Reap() {
    if (done_) return;
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    done_ = true;
  }

  pid_t pid_;
  int fd_;
  pid_t parent_;  // the process that started it
  bool done_ = false;
  int status_ = 0;
};

// Starts a decoding process; null with why saying why not.
std::unique_ptr<DecoderProcess> StartDecoder(std::string& why) {
  const std::string program = PrivatePartPath(kDecoderProgramFile);
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    why = std::string("the image decoder cannot be started: ") + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // What a failing decoder or the C library says as it dies ("malloc():
  // corrupted top size") is not the user's to read: the answer says what
  // became of the file.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // dup2 leaves it open across exec
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The decoding process starts with the default signal handling and none
  // blocked, whatever this process set up.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string fdArgument = "3";
  char* argv[] = {const_cast<char*>(program.c_str()), fdArgument.data(), nullptr};
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  // Our end never blocks (waits are polls, bounded in time), and holds a
  // large page's rows in few turns.
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  const int buffer = 4 << 20;
  ::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  if (failed != 0) {
    ::close(fds[0]);
    why = "the image decoder " + program + " cannot be started: " + std::strerror(failed);
    static std::once_flag told;
    std::call_once(told, [&why] { std::fprintf(stderr, "tessaprint: %s\n", why.c_str()); });
    return nullptr;
  }
  return std::make_unique<DecoderProcess>(pid, fds[0]);
}

// The processes waiting for their next request.
std::mutex g_idleMutex;
std::vector<std::unique_ptr<DecoderProcess>> g_idle;

unsigned long long FileBytes(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

// A file the decoding process failed on, as it stood then: it is not
// decoded again (a retry of the same file costs nothing) until it changes.
struct FailedFile {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long changed = 0;
  std::string reason;
  bool Same(const FailedFile& other) const {
    return path == other.path && device == other.device && inode == other.inode && size == other.size &&
           changed == other.changed;
  }
};

std::optional<FailedFile> FileAsItStands(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FailedFile{path, st.st_dev, st.st_ino, st.st_size,
                    static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, ""};
}

std::mutex g_failedMutex;
std::vector<FailedFile> g_failed;  // the last few, oldest first

}  // namespace

double DecodeSecondsFor(unsigned long long fileBytes) {
  if (const char* set = std::getenv("TESSAPRINT_DECODE_SECONDS")) {
    const double seconds = std::atof(set);
    if (seconds > 0) return seconds;
  }
  return 30.0 + static_cast<double>(fileBytes) / (4 << 20);
}

DecodeAnswer AskDecoder(const DecodeRequest& request) {
  DecodeAnswer failed;
  failed.status = DecodeAnswer::Status::kFault;
  const std::optional<FailedFile> file = FileAsItStands(request.path);
  if (file) {
    const std::lock_guard<std::mutex> lock(g_failedMutex);
    for (const FailedFile& known : g_failed) {
      if (!known.Same(*file)) continue;
      failed.reason = known.reason;
      return failed;
    }
  }
  std::unique_ptr<DecoderProcess> process;
  {
    const std::lock_guard<std::mutex> lock(g_idleMutex);
    if (!g_idle.empty()) {
      process = std::move(g_idle.back());
      g_idle.pop_back();
    }
  }
  if (!process) process = StartDecoder(failed.reason);
  if (!process) return failed;
  const double seconds = DecodeSecondsFor(std::max<unsigned long long>(FileBytes(request.path), request.bytes.size()));
  std::optional<DecodeAnswer> answer = process->Ask(request, seconds, failed.reason);
  if (!answer) {
    // The process goes with its fault; the file is remembered (not when a
    // stop signal ended the wait: the file is not to blame).
    if (file && !tessa::StopSignalReceived()) {
      FailedFile known = *file;
      known.reason = failed.reason;
      const std::lock_guard<std::mutex> lock(g_failedMutex);
      g_failed.push_back(std::move(known));
      if (g_failed.size() > 16) g_failed.erase(g_failed.begin());
    }
    return failed;
  }
  KeepMessages(answer->messages);
  {
    const std::lock_guard<std::mutex> lock(g_idleMutex);
    g_idle.push_back(std::move(process));
  }
  return std::move(*answer);
}

DecodeAnswer AskDecoder(DecodeRequestType type, const std::string& path, long number) {
  DecodeRequest request;
  request.type = type;
  request.path = path;
  request.number = number;
  return AskDecoder(request);
}

std::string TakeTiffMessages() {
  const std::lock_guard<std::mutex> lock(g_messagesMutex);
  std::string taken;
  taken.swap(g_messages);
  return taken;
}

}  // namespace quirepane
