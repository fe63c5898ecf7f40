#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "console/TextScreen.h"
#include "seams/Display.h"
#include "seams/KeyInput.h"
#include "seams/OutputStream.h"
#include "seams/Redirection.h"

namespace varko {

// The text screen and the keyboard of the run. Reads that end the run throw BreakPressed or
// KeysRanOut (console/ReadEnds.h).
class Console {
 public:
  Console(Display& display, KeyInput& keys, OutputStream& output, Redirection redirection);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Output (a standard output that is not the console takes the characters as bytes).
  void clearScreen();
  void setCursor(int row, int column, std::source_location where = std::source_location::current());
  void setColours(int foreground, int background,
                  std::source_location where = std::source_location::current());
  void writeText(std::string_view text);
  void writeLine(std::string_view text);
  void putCharacter(std::uint8_t code);
  void toggleKeyLine();

  // Input.
  std::string readKey();
  std::string readLine(std::string_view prompt,
                       std::source_location where = std::source_location::current());
  std::string readHiddenLine(std::string_view prompt,
                             std::source_location where = std::source_location::current());

  // For the ends of the run: keys typed ahead thrown away, and a wait for any key press (none
  // when the input has ended).
  void discardTypeahead();
  void awaitAnyKey();

  // Bytes through standard output, not through the text screen (the reports of the ends).
  void writeStandardOutput(std::string_view bytes);

  // Shows what changed; called before every wait and before slow work.
  void present();
  // The end-of-run rule: key line off, the display's cursor placed and given back.
  void endOfRun();

  Redirection redirection() const { return redirection_; }
  // What the screen holds, for those who look at it.
  const TextScreen& screen() const { return screen_; }

 private:
  class LineInput;

  std::string readEditedLine(std::string_view prompt, bool hidden, std::source_location where);
  void streamCharacter(std::uint8_t code);
  // Appends a character to `bytes` as the stream takes it, counting the stream's column.
  void appendStreamCharacter(std::string& bytes, std::uint8_t code);
  // The text of an accepted line and its line end, onto a redirected standard output.
  void echoToOutput(std::string_view text);

  Display& display_;
  KeyInput& keys_;
  OutputStream& output_;
  Redirection redirection_;
  TextScreen screen_;
  int streamColumn_ = 1;
  CursorShape cursorShape_ = CursorShape::Hidden;
};

}  // namespace varko
