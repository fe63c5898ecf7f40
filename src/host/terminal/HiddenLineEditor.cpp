/*
 * Edits the caller's line in place, one byte at a time: bytes are appended until one ends the line
 * or finds it full, and erasures shorten it through cutTo, which wipes what they drop.
 */
#include "host/terminal/HiddenLineEditor.h"

#include "base/Wipe.h"

namespace varko::host {
namespace {

constexpr char backspace = 8;
constexpr char deleteCharacter = 127;

bool isContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool isBlank(char byte) {
  return byte == ' ' || byte == '\t';
}

}  // namespace

HiddenLineEditor::HiddenLineEditor(SecretLine& line, LineEditingKeys keys)
    : line_(line), keys_(keys) {
  // Wipes whatever the line still held, so that typing starts from size 0.
  cutTo(0);
}

HiddenLineEditor::State HiddenLineEditor::take(char byte) {
  if (state_ != State::Typing) return state_;
  // 0 stands for a key the settings leave unset, never for a typed NUL.
  const auto is = [byte](char key) { return key != 0 && byte == key; };
  if (byte == '\r' || byte == '\n') {
    state_ = State::Line;
  } else if (is(keys_.erase) || byte == backspace || byte == deleteCharacter) {
    eraseCharacter();
  } else if (is(keys_.kill)) {
    cutTo(0);
  } else if (is(keys_.wordErase)) {
    eraseWord();
  } else if (is(keys_.endOfInput)) {
    // After typed bytes this key is ignored, not entered.
    if (line_.size == 0) state_ = State::NoLine;
  } else if (line_.size == line_.bytes.size()) {
    // Tested after the editing keys, so a full line can still be erased or ended.
    state_ = State::TooLong;
  } else {
    line_.bytes[line_.size++] = byte;
  }
  return state_;
}

void HiddenLineEditor::eraseCharacter() {
  std::size_t size = line_.size;
  if (size == 0) return;
  // With utf8, C3 A9 goes whole: A9 is a continuation byte, so size drops from 2 to 0.
  --size;
  while (keys_.utf8 && size > 0 && isContinuationByte(line_.bytes[size])) --size;
  cutTo(size);
}

void HiddenLineEditor::eraseWord() {
  // "ab cd  " is cut from 7 bytes to 3, leaving "ab ".
  std::size_t size = line_.size;
  while (size > 0 && isBlank(line_.bytes[size - 1])) --size;
  while (size > 0 && !isBlank(line_.bytes[size - 1])) --size;
  cutTo(size);
}

void HiddenLineEditor::cutTo(std::size_t size) {
  // Needs size <= line_.size, and the old size for the count, so the wipe comes first.
  wipeBytes(line_.bytes.data() + size, line_.size - size);
  line_.size = size;
}

}  // namespace varko::host
