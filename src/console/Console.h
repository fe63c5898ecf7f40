#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "console/Display.h"
#include "console/KeyInput.h"
#include "console/OutputStream.h"
#include "console/Redirection.h"
#include "console/RunEnds.h"
#include "console/TextScreen.h"

namespace varko {

// The text screen and the keyboard of the run.
class Console {
 public:
  Console(Display& display, KeyInput& keys, OutputStream& output, Redirection redirection);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The ends a read can reach; set once before the run starts.
  void attach(RunEnds& ends) { ends_ = &ends; }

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

  // Bytes through standard output, not through the text screen (the reports of the ends).
  void writeStandardOutput(std::string_view bytes);
  // The text of an accepted line and its line end, onto a redirected standard output.
  void echoToOutput(std::string_view text);

  // Shows what changed; called before every wait.
  void present();
  // The end-of-run rule: key line off, the display's cursor placed and given back.
  void endOfRun();

  void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  KeyInput& keys() { return keys_; }
  Redirection redirection() const { return redirection_; }
  RunEnds& ends() { return *ends_; }

 private:
  std::string readEditedLine(std::string_view prompt, bool hidden, std::source_location where);
  void streamCharacter(std::uint8_t code);
  // Appends a character to `bytes` as the stream takes it, counting the stream's column.
  void appendStreamCharacter(std::string& bytes, std::uint8_t code);

  Display& display_;
  KeyInput& keys_;
  OutputStream& output_;
  Redirection redirection_;
  TextScreen screen_;
  int streamColumn_ = 1;
  CursorShape cursorShape_ = CursorShape::Hidden;
  RunEnds* ends_ = nullptr;
};

}  // namespace varko
