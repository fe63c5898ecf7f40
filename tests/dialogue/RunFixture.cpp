/*
 * Reads back what a run left on its screen and in its recorded frames, and computes the bytes a
 * password should turn a file into, so that tests can compare the two.
 */
#include "dialogue/RunFixture.h"

#include <gtest/gtest.h>

#include <bit>

#include "cipher/PasswordTransform.h"

namespace varko::test {

std::string WholeRun::row(int number) const {
  std::string text;
  for (int column = 1; column <= screen().columns(); ++column) {
    text += static_cast<char>(screen().cell(number, column).character);
  }
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

const RecordedFrame& WholeRun::frameWith(std::string_view rowOneText) const {
  const auto& frames = display.frames();
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    if (frame->rowText(1) == rowOneText) return *frame;
  }
  ADD_FAILURE() << "no frame shows: " << rowOneText;
  return display.lastFrame();
}

std::string transformed(std::string_view bytes, std::string_view password) {
  Keystream keystream;
  keystream.draw(-keyNumberOf(password));
  std::string result(bytes);
  for (char& byte : result) {
    // The generator steps before each byte, the first one included.
    keystream.step();
    byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ keystream.keyByte());
  }
  return result;
}

}  // namespace varko::test
