#pragma once
// A full disk, for as long as the object lives: no file of this process can
// grow past `bytes` (RLIMIT_FSIZE), and a write past it fails with EFBIG
// instead of raising SIGXFSZ. Pipes and terminals are not limited, so the
// test's own output goes on.

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace terrivox::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool set() const { return set_; }

 private:
  rlimit before_{};
  sighandler_t oldHandler_ = SIG_DFL;
  bool set_ = false;
};

}  // namespace terrivox::testing
