#pragma once

#include <string>
#include <string_view>

// The terminal's control sequences the program writes, each named once.
namespace varko::host::sequence {

// A frame is shown whole or not at all (synchronized output).
inline constexpr std::string_view beginUpdate = "\x1b[?2026h";
inline constexpr std::string_view endUpdate = "\x1b[?2026l";

inline constexpr std::string_view hideCursor = "\x1b[?25l";
inline constexpr std::string_view showCursor = "\x1b[?25h";
inline constexpr std::string_view underlineCursor = "\x1b[4 q";  // steady
inline constexpr std::string_view blockCursor = "\x1b[2 q";      // steady
inline constexpr std::string_view defaultCursorShape = "\x1b[0 q";

inline constexpr std::string_view homeAndEraseDisplay = "\x1b[H\x1b[2J";
// Back to the start of the line, and the line cleared: a line of the command line drawn again.
inline constexpr std::string_view startOfClearedLine = "\r\x1b[K";

// Select graphic rendition: the sequence around a list of parameters, and its parameters.
inline constexpr std::string_view sgrStart = "\x1b[";
inline constexpr char sgrEnd = 'm';
inline constexpr std::string_view resetAttributes = "\x1b[0m";
inline constexpr std::string_view sgrReset = "0";
inline constexpr std::string_view sgrBold = "1";
inline constexpr std::string_view sgrDim = "2";
inline constexpr std::string_view sgrBlink = "5";
inline constexpr std::string_view sgrReverse = "7";
inline constexpr std::string_view sgrNoBlink = "25";
inline constexpr std::string_view sgrForegroundRgb = "38;2;";
inline constexpr std::string_view sgrBackgroundRgb = "48;2;";

// Alt with a key sends Esc and the key.
inline constexpr std::string_view altSendsEscape = "\x1b[?1036h";
inline constexpr std::string_view altSendsEscapeOff = "\x1b[?1036l";

// CAN: abandons an escape sequence that was cut off halfway.
inline constexpr std::string_view cancel = "\x18";

// Carriage return and line feed: the start of the next line.
inline constexpr std::string_view newLine = "\r\n";

// Cursor position (CUP), rows and columns from 1.
inline std::string cursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace varko::host::sequence
