#include "host/terminal/KeyDecoder.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/TextOperations.h"
#include "host/terminal/Cp437.h"
#include "host/terminal/Utf8Lead.h"

namespace varko::host {
namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::uint8_t deleteByte = 0x7F;
constexpr std::uint8_t space = ' ';
constexpr std::uint8_t noKey = 0xFF;  // no PC key press has this scan code

// Alt with a key that has a character: the keys of the PC's letter and digit rows, and the few
// others that have an Alt code.
struct AltRow {
  std::string_view characters;
  std::uint8_t firstScan;
};
constexpr AltRow altRows[] = {
    {"qwertyuiop", scan::AltQ},
    {"asdfghjkl", scan::AltA},
    {"zxcvbnm", scan::AltZ},
    {"1234567890", scan::Alt1},
};
struct AltKey {
  char character;
  std::uint8_t scanCode;
};
constexpr AltKey altKeys[] = {
    {'-', scan::AltMinus},        {'=', scan::AltEquals},     {'[', scan::AltLeftBracket},
    {']', scan::AltRightBracket}, {';', scan::AltSemicolon},  {'\'', scan::AltQuote},
    {'`', scan::AltBackquote},    {'\\', scan::AltBackslash}, {',', scan::AltComma},
    {'.', scan::AltPeriod},       {'/', scan::AltSlash},      {'\b', scan::AltBackspace},
    {'\t', scan::AltTab},         {'\r', scan::AltEnter},
};

constexpr std::array<std::uint8_t, 128> makeAltScans() {
  std::array<std::uint8_t, 128> scans{};
  scans.fill(noKey);
  for (const AltRow& row : altRows) {
    for (std::size_t i = 0; i < row.characters.size(); ++i) {
      const char c = row.characters[i];
      const auto scanCode = static_cast<std::uint8_t>(row.firstScan + i);
      scans[static_cast<std::uint8_t>(c)] = scanCode;
      scans[static_cast<std::uint8_t>(upperCaseOf(c))] = scanCode;
    }
  }
  for (const AltKey& key : altKeys) scans[static_cast<std::uint8_t>(key.character)] = key.scanCode;
  return scans;
}
constexpr std::array<std::uint8_t, 128> altScans = makeAltScans();

std::uint8_t altScanOf(KeyPress key) {
  return key.scanCode == 0 && key.character < altScans.size() ? altScans[key.character] : noKey;
}

// A key without a character, as the PC reports it alone and with each modifier. Shift leaves
// the cursor and editing keys as they are.
struct PcKey {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr PcKey up{scan::Up, scan::Up, scan::CtrlUp, scan::AltUp};
constexpr PcKey down{scan::Down, scan::Down, scan::CtrlDown, scan::AltDown};
constexpr PcKey right{scan::Right, scan::Right, scan::CtrlRight, scan::AltRight};
constexpr PcKey left{scan::Left, scan::Left, scan::CtrlLeft, scan::AltLeft};
constexpr PcKey home{scan::Home, scan::Home, scan::CtrlHome, scan::AltHome};
constexpr PcKey end{scan::End, scan::End, scan::CtrlEnd, scan::AltEnd};
constexpr PcKey ins{scan::Ins, scan::Ins, scan::CtrlIns, scan::AltIns};
constexpr PcKey del{scan::Del, scan::Del, scan::CtrlDel, scan::AltDel};
constexpr PcKey pgUp{scan::PgUp, scan::PgUp, scan::CtrlPgUp, scan::AltPgUp};
constexpr PcKey pgDn{scan::PgDn, scan::PgDn, scan::CtrlPgDn, scan::AltPgDn};
constexpr PcKey backTab{scan::ShiftTab, scan::ShiftTab, noKey, scan::AltTab};

constexpr PcKey functionKey(int n) {
  if (n == 11) return {scan::F11, scan::ShiftF11, scan::CtrlF11, scan::AltF11};
  if (n == 12) return {scan::F12, scan::ShiftF12, scan::CtrlF12, scan::AltF12};
  const auto i = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(scan::F1 + i), static_cast<std::uint8_t>(scan::ShiftF1 + i),
          static_cast<std::uint8_t>(scan::CtrlF1 + i), static_cast<std::uint8_t>(scan::AltF1 + i)};
}

// CSI and SS3 sequences named by their final byte.
struct LetterKey {
  char finalByte;
  PcKey key;
};
constexpr LetterKey letterKeys[] = {
    {'A', up},
    {'B', down},
    {'C', right},
    {'D', left},
    {'H', home},
    {'F', end},
    {'P', functionKey(1)},
    {'Q', functionKey(2)},
    {'R', functionKey(3)},
    {'S', functionKey(4)},
    {'Z', backTab},
};

// CSI n ~ sequences named by their number.
struct NumberedKey {
  int number;
  PcKey key;
};
constexpr NumberedKey numberedKeys[] = {
    {1, home},
    {2, ins},
    {3, del},
    {4, end},
    {5, pgUp},
    {6, pgDn},
    {7, home},
    {8, end},
    {11, functionKey(1)},
    {12, functionKey(2)},
    {13, functionKey(3)},
    {14, functionKey(4)},
    {15, functionKey(5)},
    {17, functionKey(6)},
    {18, functionKey(7)},
    {19, functionKey(8)},
    {20, functionKey(9)},
    {21, functionKey(10)},
    {23, functionKey(11)},
    {24, functionKey(12)},
};

// The scan code of `key` under an xterm modifier parameter (1 + a mask of Shift 1, Alt 2,
// Ctrl 4). Alt takes precedence over Ctrl and Ctrl over Shift, as on the PC; any other
// modifier (Meta, Super) has no PC code.
std::uint8_t scanWith(const PcKey& key, int modifier) {
  if (modifier <= 1) return key.plain;
  if (modifier > 8) return noKey;
  const int mask = modifier - 1;
  if (mask & 2) return key.alt;
  if (mask & 4) return key.ctrl;
  return key.shift;
}

// At most two numeric parameters; anything else (private markers, sub-parameters,
// intermediates) is a sequence that names no key.
struct Parameters {
  int count = 0;
  std::array<int, 2> values{};
};
constexpr int parameterCap = 1000;  // beyond every number that names a key

std::optional<Parameters> parseParameters(std::string_view bytes) {
  Parameters parameters;
  if (bytes.empty()) return parameters;
  parameters.count = 1;
  for (const char c : bytes) {
    if (c == ';') {
      if (parameters.count == 2) return std::nullopt;
      ++parameters.count;
    } else if (c >= '0' && c <= '9') {
      int& value = parameters.values[parameters.count - 1];
      value = std::min(value * 10 + (c - '0'), parameterCap);
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// A byte below 128 as the key that produces it: 0 is Ctrl-2 (Ctrl-Space), and both bytes that
// terminals send for Backspace (Ctrl-H and DEL, whichever the terminal's erase character is) are
// Backspace; every other byte is its own character.
KeyPress characterKey(std::uint8_t byte) {
  if (byte == 0) return {0, scan::Ctrl2};
  if (byte == '\b' || byte == deleteByte) return {'\b', 0};
  return {byte, 0};
}

}  // namespace

KeyDecoder::KeyDecoder(CharacterSet characters) : characters_(characters) {}

void KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      ground(byte);
      break;
    case State::Escape:
      escape(byte);
      break;
    case State::Sequence:
      sequence(byte);
      break;
    case State::LinuxFunction:
      linuxFunction(byte);
      break;
    case State::Utf8:
      utf8(byte);
      break;
  }
}

void KeyDecoder::timePassed() {
  switch (state_) {
    case State::Escape:
      emit({esc, 0});
      state_ = State::Ground;
      break;
    case State::Sequence:
      abandonSequence();
      break;
    case State::LinuxFunction:
      state_ = State::Ground;
      break;
    case State::Ground:
    case State::Utf8:
      break;
  }
}

bool KeyDecoder::awaitsTimeout() const {
  return state_ == State::Escape || state_ == State::Sequence || state_ == State::LinuxFunction;
}

std::optional<KeyPress> KeyDecoder::next() {
  if (keyCount_ == 0) return std::nullopt;
  const KeyPress key = std::exchange(keys_[firstKey_], KeyPress{});
  firstKey_ = (firstKey_ + 1) % keyRoom;
  --keyCount_;
  return key;
}

void KeyDecoder::discard() {
  keys_.fill(KeyPress{});
  firstKey_ = 0;
  keyCount_ = 0;
  codePoint_ = 0;
  state_ = State::Ground;
}

void KeyDecoder::emit(KeyPress key) {
  if (keyCount_ == keyRoom) return;
  keys_[(firstKey_ + keyCount_) % keyRoom] = key;
  ++keyCount_;
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == esc) {
    state_ = State::Escape;
  } else if (byte < 0x80) {
    emit(characterKey(byte));
  } else if (characters_ == CharacterSet::Utf8) {
    startUtf8(byte, false);
  } else {
    emitCharacter(characterOfByte(characters_, byte));
  }
}

// The byte after an Esc: a sequence introducer, another Esc (the first was a lone Esc), or
// the key that was pressed with Alt. Alt with the space bar still types the blank; Alt with a
// character beyond ASCII has no PC code.
void KeyDecoder::escape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    startSequence(byte == 'O');
  } else if (byte == esc) {
    emit({esc, 0});
  } else if (byte < 0x80) {
    state_ = State::Ground;
    const KeyPress key = characterKey(byte);
    if (key == KeyPress{space, 0}) {
      emit(key);
    } else {
      emitScan(altScanOf(key));
    }
  } else if (characters_ == CharacterSet::Utf8) {
    startUtf8(byte, true);
  } else {
    state_ = State::Ground;
  }
}

void KeyDecoder::sequence(std::uint8_t byte) {
  if (byte == '[' && !ss3_ && parameterLength_ == 0 && !overlong_) {
    state_ = State::LinuxFunction;  // the Linux console's F1 to F5: Esc [ [ A to E
  } else if (byte >= 0x20 && byte <= 0x3F) {
    if (parameterLength_ < parameters_.size()) {
      parameters_[parameterLength_++] = static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
  } else if (byte >= 0x40 && byte <= 0x7E) {
    finishSequence(byte);
  } else {
    abandonSequence();
    feed(byte);
  }
}

void KeyDecoder::linuxFunction(std::uint8_t byte) {
  state_ = State::Ground;
  if (byte >= 'A' && byte <= 'E') {
    emitScan(static_cast<std::uint8_t>(scan::F1 + (byte - 'A')));
  } else if (byte < 0x40 || byte > 0x7E) {
    feed(byte);
  }
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if (byte < nextLowest_ || byte > nextHighest_) {
    // The broken character is refused; the byte starts afresh.
    state_ = State::Ground;
    codePoint_ = 0;
    if (!altCharacter_) emitScan(scan::ForeignCharacter);
    feed(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  nextLowest_ = 0x80;
  nextHighest_ = 0xBF;
  if (--continuationsLeft_ > 0) return;
  state_ = State::Ground;
  const char32_t character = std::exchange(codePoint_, 0);
  if (!altCharacter_) emitCharacter(character);  // Alt with it has no PC code
}

void KeyDecoder::startSequence(bool ss3) {
  state_ = State::Sequence;
  ss3_ = ss3;
  parameterLength_ = 0;
  overlong_ = false;
}

void KeyDecoder::finishSequence(std::uint8_t finalByte) {
  state_ = State::Ground;
  if (overlong_) return;
  const auto parameters = parseParameters({parameters_.data(), parameterLength_});
  if (!parameters) return;
  const PcKey* key = nullptr;
  int modifier = 1;
  if (finalByte == '~' && !ss3_) {
    // CSI n ~ and CSI n ; m ~
    if (parameters->count == 0) return;
    const auto* found =
        std::find_if(std::begin(numberedKeys), std::end(numberedKeys),
                     [&](const NumberedKey& k) { return k.number == parameters->values[0]; });
    if (found != std::end(numberedKeys)) key = &found->key;
    if (parameters->count == 2) modifier = parameters->values[1];
  } else {
    // CSI X, CSI 1 ; m X, and SS3 X or SS3 m X
    const auto* found = std::find_if(std::begin(letterKeys), std::end(letterKeys),
                                     [&](const LetterKey& k) { return k.finalByte == finalByte; });
    if (found != std::end(letterKeys)) key = &found->key;
    if (parameters->count == 1) modifier = parameters->values[0];
    if (parameters->count == 2) {
      if (parameters->values[0] > 1) return;
      modifier = parameters->values[1];
    }
  }
  if (key != nullptr) emitScan(scanWith(*key, modifier));
}

// A sequence cut short by the timeout or by a byte that cannot continue it. Esc [ or Esc O
// alone was Alt with that key; anything longer was no key.
void KeyDecoder::abandonSequence() {
  state_ = State::Ground;
  if (parameterLength_ == 0 && !overlong_)
    emitScan(altScanOf({ss3_ ? std::uint8_t{'O'} : std::uint8_t{'['}, 0}));
}

void KeyDecoder::startUtf8(std::uint8_t lead, bool alt) {
  const std::optional<Utf8Lead> found = utf8LeadOf(lead);
  if (!found) {
    state_ = State::Ground;  // not a lead byte: no character
    if (!alt) emitScan(scan::ForeignCharacter);
    return;
  }
  state_ = State::Utf8;
  codePoint_ = found->bitsOf(lead);
  continuationsLeft_ = found->continuations;
  nextLowest_ = found->lowest;
  nextHighest_ = found->highest;
  altCharacter_ = alt;
}

void KeyDecoder::emitCharacter(char32_t character) {
  const auto code = cp437Of(character);
  emit(code ? KeyPress{*code, 0} : KeyPress{0, scan::ForeignCharacter});
}

void KeyDecoder::emitScan(std::uint8_t scanCode) {
  if (scanCode != noKey) emit({0, scanCode});
}

}  // namespace varko::host
