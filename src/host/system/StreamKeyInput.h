#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/system/Terminal.h"
#include "seams/KeyInput.h"

namespace varko::host {

// Keys from a redirected standard input: every byte is the key press of its character code,
// 0 and 255 included. Nothing else reads the descriptor, so it is read ahead in blocks.
class StreamKeyInput final : public KeyInput {
 public:
  // `terminal`, when the display is one, has its window size changes handled while waiting.
  explicit StreamKeyInput(int fd, Terminal* terminal = nullptr);

  // Nothing from the end of the input on.
  std::optional<KeyPress> nextKey() override;
  bool keyWaiting() override;
  // Drops what was read ahead; the input itself stays where it is.
  void discardTypeahead() override;

 private:
  bool waitForInput(bool wait);
  void readAvailable();

  int fd_;
  Terminal* terminal_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

}  // namespace varko::host
