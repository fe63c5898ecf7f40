#pragma once

#include <cstdint>

namespace varko {

// A key press as the PC keyboard reports it: a character code, or the code 0 together with
// the scan code of a key that has no character. Bytes of a redirected standard input arrive
// as a character with scan code 0.
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Scan codes of the keys without a character (PC keyboard, extended codes).
namespace scan {
inline constexpr std::uint8_t CtrlBreak = 0x00;
inline constexpr std::uint8_t AltEsc = 0x01;
inline constexpr std::uint8_t Ctrl2 = 0x03;
inline constexpr std::uint8_t AltBackspace = 0x0E;
inline constexpr std::uint8_t ShiftTab = 0x0F;
inline constexpr std::uint8_t AltQ = 0x10;  // Alt-Q W E R T Y U I O P: 0x10 to 0x19
inline constexpr std::uint8_t AltP = 0x19;
inline constexpr std::uint8_t AltLeftBracket = 0x1A;
inline constexpr std::uint8_t AltRightBracket = 0x1B;
inline constexpr std::uint8_t AltEnter = 0x1C;
inline constexpr std::uint8_t AltA = 0x1E;  // Alt-A S D F G H J K L: 0x1E to 0x26
inline constexpr std::uint8_t AltL = 0x26;
inline constexpr std::uint8_t AltSemicolon = 0x27;
inline constexpr std::uint8_t AltQuote = 0x28;
inline constexpr std::uint8_t AltBackquote = 0x29;
inline constexpr std::uint8_t AltBackslash = 0x2B;
inline constexpr std::uint8_t AltZ = 0x2C;  // Alt-Z X C V B N M: 0x2C to 0x32
inline constexpr std::uint8_t AltM = 0x32;
inline constexpr std::uint8_t AltComma = 0x33;
inline constexpr std::uint8_t AltPeriod = 0x34;
inline constexpr std::uint8_t AltSlash = 0x35;
inline constexpr std::uint8_t F1 = 0x3B;  // F1 to F10: 0x3B to 0x44
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t Home = 0x47;
inline constexpr std::uint8_t Up = 0x48;
inline constexpr std::uint8_t PgUp = 0x49;
inline constexpr std::uint8_t Left = 0x4B;
inline constexpr std::uint8_t Right = 0x4D;
inline constexpr std::uint8_t End = 0x4F;
inline constexpr std::uint8_t Down = 0x50;
inline constexpr std::uint8_t PgDn = 0x51;
inline constexpr std::uint8_t Ins = 0x52;
inline constexpr std::uint8_t Del = 0x53;
inline constexpr std::uint8_t ShiftF1 = 0x54;  // Shift-F1 to F10: 0x54 to 0x5D
inline constexpr std::uint8_t CtrlF1 = 0x5E;   // Ctrl-F1 to F10: 0x5E to 0x67
inline constexpr std::uint8_t AltF1 = 0x68;    // Alt-F1 to F10: 0x68 to 0x71
inline constexpr std::uint8_t AltF10 = 0x71;
inline constexpr std::uint8_t CtrlPrtSc = 0x72;
inline constexpr std::uint8_t CtrlLeft = 0x73;
inline constexpr std::uint8_t CtrlRight = 0x74;
inline constexpr std::uint8_t CtrlEnd = 0x75;
inline constexpr std::uint8_t CtrlPgDn = 0x76;
inline constexpr std::uint8_t CtrlHome = 0x77;
inline constexpr std::uint8_t Alt1 = 0x78;  // Alt-1 to Alt-9, Alt-0: 0x78 to 0x81
inline constexpr std::uint8_t Alt0 = 0x81;
inline constexpr std::uint8_t AltMinus = 0x82;
inline constexpr std::uint8_t AltEquals = 0x83;
inline constexpr std::uint8_t CtrlPgUp = 0x84;
inline constexpr std::uint8_t F11 = 0x85;
inline constexpr std::uint8_t F12 = 0x86;
inline constexpr std::uint8_t ShiftF11 = 0x87;
inline constexpr std::uint8_t ShiftF12 = 0x88;
inline constexpr std::uint8_t CtrlF11 = 0x89;
inline constexpr std::uint8_t CtrlF12 = 0x8A;
inline constexpr std::uint8_t AltF11 = 0x8B;
inline constexpr std::uint8_t AltF12 = 0x8C;
inline constexpr std::uint8_t CtrlUp = 0x8D;
inline constexpr std::uint8_t CtrlDown = 0x91;
inline constexpr std::uint8_t CtrlIns = 0x92;
inline constexpr std::uint8_t CtrlDel = 0x93;
inline constexpr std::uint8_t AltHome = 0x97;
inline constexpr std::uint8_t AltUp = 0x98;
inline constexpr std::uint8_t AltPgUp = 0x99;
inline constexpr std::uint8_t AltLeft = 0x9B;
inline constexpr std::uint8_t AltRight = 0x9D;
inline constexpr std::uint8_t AltEnd = 0x9F;
inline constexpr std::uint8_t AltDown = 0xA0;
inline constexpr std::uint8_t AltPgDn = 0xA1;
inline constexpr std::uint8_t AltIns = 0xA2;
inline constexpr std::uint8_t AltDel = 0xA3;
inline constexpr std::uint8_t AltTab = 0xA5;
// No PC key: a character that code page 437 has no code for (or bytes that make no character),
// as a terminal may send it. Refused, like a key the PC keyboard has but the editor does not take.
inline constexpr std::uint8_t ForeignCharacter = 0xFE;
}  // namespace scan

}  // namespace varko
