#pragma once

#include <memory>
#include <optional>

#include "host/system/SignalStops.h"
#include "host/system/Terminal.h"
#include "seams/Clock.h"
#include "seams/Display.h"
#include "seams/KeyInput.h"
#include "seams/OutputStream.h"
#include "seams/Redirection.h"

namespace varko::host {

// The host side of a run, chosen from the standard handles: the display is the terminal when
// there is one (standard output, or standard input when the output is redirected), in memory
// otherwise; keys come from the terminal or from the redirected standard input. For the
// session's life no core dump is made, and the signals are handled as SignalStops says.
class Session {
 public:
  // A stop of the transform is told as `report` says.
  explicit Session(StopReport& report);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Whether the run can go on. It cannot on a terminal that shows no screens (said on standard
  // error, before anything is drawn), nor when the user gave up waiting for a terminal that is
  // too small to grow; the parts below then do not exist.
  bool ready() const { return ready_; }

  Display& display() { return *display_; }
  KeyInput& keys() { return *keys_; }
  OutputStream& output() { return *output_; }
  Clock& clock() { return *clock_; }
  Redirection redirection() const { return redirection_; }
  StopRequests& stops() { return signals_; }

 private:
  void build();

  SignalStops signals_;
  Redirection redirection_;
  bool ready_ = false;
  int terminalFd_ = -1;
  std::optional<Terminal> terminal_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<KeyInput> keys_;
  std::unique_ptr<OutputStream> output_;
  std::unique_ptr<Clock> clock_;
};

}  // namespace varko::host
