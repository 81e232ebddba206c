// tessaprint-decode: the decoding process of Quirepane (see
// pdfcontrol/image/image_decoder.h). It answers the requests that come on
// the socket named by its argument (a file descriptor) one after another,
// and ends when the socket closes. Each request runs under bounds of its own
// on the process's processor time and wall-clock time; the whole process
// under one on its address space, so that a decoder that asks for more
// memory than the computer has is refused it.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "pdfcontrol/decoder/decode_service.h"
#include "pdfcontrol/image/image_decoder.h"
#include "platform/heap_reuse.h"

namespace {

// The memory the computer has free for a while, in bytes (MemAvailable).
unsigned long long AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kb = 0;
  std::string unit;
  while (meminfo >> key >> kb >> unit) {
    if (key == "MemAvailable:") return kb * 1024;
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The address space this process holds now, in bytes (statm's first field).
unsigned long long AddressSpaceHeld() {
  unsigned long long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}
#endif

void BoundAddressSpace() {
  unsigned long long bytes = 0;
  if (const char* set = std::getenv("TESSAPRINT_DECODE_MEMORY_MB")) bytes = std::strtoull(set, nullptr, 10) << 20;
  // What is free now, and room for the libraries, the threads' stacks and
  // heaps on top of it.
  if (bytes == 0) bytes = std::max(AvailableMemory(), 1ull << 30) + (2ull << 30);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer reserves terabytes of address space for its shadow memory
  // and allocator before main: the bound counts from what is held by then,
  // which leaves the decoding the room it means.
  bytes += AddressSpaceHeld();
#endif
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_AS, &limit);
}

// Bounds the request about to be answered: the processor time the process
// may still use (its threads together) and, should its parent be gone, the
// time it may take at all.
void BoundRequest(const quirepane::DecodeRequest& request) {
  struct stat st {};
  const unsigned long long fileBytes =
      !request.path.empty() && ::stat(request.path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
  const double seconds = quirepane::DecodeSecondsFor(std::max<unsigned long long>(fileBytes, request.bytes.size()));
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  const unsigned long long spent = static_cast<unsigned long long>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  const unsigned long long budget = static_cast<unsigned long long>(seconds * threads) + 10;
  const rlimit cpu{spent + budget, spent + budget + 5};
  ::setrlimit(RLIMIT_CPU, &cpu);
  // The parent ends a request that runs out of time; this ends one whose
  // parent is gone.
  ::alarm(static_cast<unsigned>(seconds * 2 + 60));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("tessaprint-decode: started by tessaprint, it answers its requests on a socket\n", stderr);
    return 2;
  }
  const int fd = std::atoi(argv[1]);
  // Page after page allocates and frees the same large buffers.
  tessa::KeepLargeBlocksForReuse();
  const int buffer = 4 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  BoundAddressSpace();
  // A decoder that fails leaves no core file behind (nor the time taken to write one).
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  for (;;) {
    const std::optional<quirepane::DecodeRequest> request = quirepane::ReceiveRequest(fd);
    if (!request) return 0;
    BoundRequest(*request);
    quirepane::DecodeAnswer answer;
    try {
      answer = quirepane::AnswerRequest(*request);
    } catch (const std::bad_alloc&) {
      answer = {};
      answer.status = quirepane::DecodeAnswer::Status::kRefused;
      answer.reason = "the image needs more memory than this computer can spare";
    } catch (const std::exception& e) {
      answer = {};
      answer.status = quirepane::DecodeAnswer::Status::kUnreadable;
      answer.reason = e.what();
    }
    ::alarm(0);
    if (!quirepane::SendAnswer(fd, answer)) return 0;
  }
}
