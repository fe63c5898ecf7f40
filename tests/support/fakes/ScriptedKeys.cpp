/*
 * Queues key presses and plays them back from the front. A pause is no entry of its own but a flag
 * on the press after it; keyWaiting heeds that flag, while nextKey takes the key regardless.
 */
#include "support/fakes/ScriptedKeys.h"

#include <cstdio>
#include <cstdlib>

namespace varko::test {

ScriptedKeys& ScriptedKeys::type(std::string_view characters) {
  for (const char c : characters) press({static_cast<std::uint8_t>(c), 0});
  return *this;
}

ScriptedKeys& ScriptedKeys::press(KeyPress key) {
  script_.push_back({key, pauseNext_ || typing_ == Typing::Slowly});
  // A pause holds for one key: after pause(), type("ab") marks only the a.
  pauseNext_ = false;
  return *this;
}

ScriptedKeys& ScriptedKeys::pause() {
  pauseNext_ = true;
  return *this;
}

ScriptedKeys& ScriptedKeys::failWhenExhausted() {
  failWhenExhausted_ = true;
  return *this;
}

std::optional<KeyPress> ScriptedKeys::nextKey() {
  if (script_.empty()) {
    if (failWhenExhausted_) {
      // The fakes know no test framework: the test ends here, failed, with the message.
      std::fputs("the program asked for a key after the last one\n", stderr);
      std::abort();
    }
    // Set by asking for a key beyond the last, not by taking the last one.
    endReached_ = true;
    return std::nullopt;
  }
  const KeyPress key = script_.front().key;
  script_.pop_front();
  return key;
}

bool ScriptedKeys::keyWaiting() {
  return !script_.empty() && !script_.front().afterPause;
}

void ScriptedKeys::discardTypeahead() {
  // Counted even when no key is dropped.
  ++discards_;
  while (keyWaiting()) script_.pop_front();
}

}  // namespace varko::test
