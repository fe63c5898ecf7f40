#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace varko::e2e {

// A child process that runs `body` over and over, as another user racing the program would,
// until the object ends it.
class LoopingProcess {
 public:
  explicit LoopingProcess(const std::function<void()>& body) : pid_(fork()) {
    if (pid_ == 0) {
      for (;;) body();
    }
  }
  ~LoopingProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LoopingProcess(const LoopingProcess&) = delete;
  LoopingProcess& operator=(const LoopingProcess&) = delete;

  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_;
};

}  // namespace varko::e2e
