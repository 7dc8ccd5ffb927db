#pragma once
// A full disk for as long as it lives, played by a limit on the size of any file this process writes: a
// write that crosses it writes what fits and the next one fails with EFBIG (the signal it would raise is
// ignored meanwhile). The limit and the signal's handling are put back afterwards.
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

class FileSizeLimit {
  public:
    explicit FileSizeLimit(uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        made_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool made() const { return made_; }

  private:
    rlimit before_{};
    sighandler_t previous_ = SIG_DFL;
    bool made_ = false;
};
