#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "seams/KeyInput.h"

namespace varko::test {

// Key presses played back in order. A key counts as waiting (typed ahead) unless the user
// paused before it; typing slowly puts a pause before every key. After the last key the input
// ends, or, when told so, running out of keys aborts the test program with a message.
class ScriptedKeys : public KeyInput {
 public:
  enum class Typing { Ahead, Slowly };
  explicit ScriptedKeys(Typing typing = Typing::Ahead) : typing_(typing) {}

  // Each character as the key producing its code (also the bytes of a redirected input).
  ScriptedKeys& type(std::string_view characters);
  ScriptedKeys& press(KeyPress key);
  // A key without a character.
  ScriptedKeys& pressScan(std::uint8_t scanCode) { return press({0, scanCode}); }
  // The next key is typed only once the program waits for it.
  ScriptedKeys& pause();
  ScriptedKeys& failWhenExhausted();

  std::optional<KeyPress> nextKey() override;
  bool keyWaiting() override;
  // Drops the keys typed ahead, up to the next pause.
  void discardTypeahead() override;

  int discards() const { return discards_; }
  std::size_t remaining() const { return script_.size(); }
  bool endReached() const { return endReached_; }

 private:
  struct Entry {
    KeyPress key;
    bool afterPause;
  };

  Typing typing_;
  std::deque<Entry> script_;
  bool pauseNext_ = false;
  bool failWhenExhausted_ = false;
  bool endReached_ = false;
  int discards_ = 0;
};

}  // namespace varko::test
