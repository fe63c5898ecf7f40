#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "seams/StopRequests.h"

namespace varko::test {

// The host's requests to stop as a test scripts them: from a chosen boundary on, the transform is
// asked to stop there (a request came a second time). The calls are logged ("hold DATA.BIN 100",
// "stop? 0", "release", "failed at 5", "abandon"); release and abandon return, as a host that ends
// the run would not.
class ScriptedStops : public StopRequests {
 public:
  void stopFrom(std::int64_t done) { stopFrom_ = done; }
  const std::vector<std::string>& calls() const { return calls_; }
  // Told of every call as it is logged.
  void onCall(std::function<void(const std::string& call)> observer) {
    observer_ = std::move(observer);
  }

  void hold(std::string_view name, std::int64_t length) override;
  bool stopHere(std::int64_t done) override;
  void release() override;
  void abandon() override;
  void failedAt(std::int64_t reached) override;

 private:
  std::int64_t stopFrom_ = std::numeric_limits<std::int64_t>::max();
  void log(std::string call);

  std::vector<std::string> calls_;
  std::function<void(const std::string&)> observer_;
};

}  // namespace varko::test
