// Terminal bytes with pauses in between: the decoder never crashes or loops, makes no more key
// presses than it was given bytes, makes only well-formed ones, and a pause completes whatever
// escape sequence was unfinished.
//
// Input: the character set (its number modulo the sets), the byte value that stands for a pause,
// then the bytes to feed.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "FuzzCheck.h"
#include "host/terminal/KeyDecoder.h"

using varko::KeyPress;
using varko::fuzz::check;

namespace {

constexpr varko::host::CharacterSet characterSets[] = {varko::host::CharacterSet::Utf8,
                                                       varko::host::CharacterSet::Latin1,
                                                       varko::host::CharacterSet::Latin9};

void checkPause(const varko::host::KeyDecoder& decoder) {
  check(!decoder.awaitsTimeout(), "a pause leaves no unfinished escape sequence");
  check(!decoder.escapePending(), "a pause leaves no Esc waiting");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  varko::fuzz::ByteReader input(data, size);
  const std::uint8_t set = input.take();
  const std::uint8_t pauseByte = input.take();
  varko::host::KeyDecoder decoder(characterSets[set % std::size(characterSets)]);

  std::size_t bytesFed = 0;
  std::size_t keys = 0;
  // Code 127 is the house, typed as U+2302; the DEL byte is Backspace.
  std::uint32_t lastThree = 0;
  std::size_t houses = 0;
  std::size_t codes127 = 0;
  auto takeKeys = [&] {
    while (const auto key = decoder.next()) {
      ++keys;
      // Either a character or a key without one, and Ctrl-Break never comes from a terminal.
      check((key->character == 0) != (key->scanCode == 0), "a key press is well-formed");
      if (key->character == 0x7F) ++codes127;
    }
    check(codes127 <= houses, "DEL is Backspace: code 127 comes only from the house sign");
    check(!decoder.hasKey(), "next() empties the queue");
    check(keys <= bytesFed, "no more key presses than bytes");
  };

  while (!input.empty()) {
    const std::uint8_t byte = input.take();
    if (byte == pauseByte) {
      decoder.timePassed();
      checkPause(decoder);
    } else {
      decoder.feed(byte);
      ++bytesFed;
      lastThree = ((lastThree << 8) | byte) & 0xFFFFFF;
      if (lastThree == 0xE28C82) ++houses;
      check(!decoder.escapePending() || decoder.awaitsTimeout(),
            "an Esc waiting awaits the timeout");
    }
    takeKeys();
  }
  decoder.timePassed();
  checkPause(decoder);
  takeKeys();

  // Discarding forgets everything, and the decoder starts afresh.
  decoder.feed(0x1B);
  decoder.discard();
  check(!decoder.hasKey() && !decoder.awaitsTimeout(), "discard forgets keys and sequences");
  return 0;
}
