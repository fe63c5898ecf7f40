#include "console/Console.h"

#include <algorithm>

#include "base/LineEnd.h"

namespace varko {

Console::Console(Display& display, KeyInput& keys, OutputStream& output, Redirection redirection)
    : display_(display),
      keys_(keys),
      output_(output),
      redirection_(redirection),
      screen_(display.size()) {}

void Console::clearScreen() {
  screen_.clear();
}

void Console::setCursor(int row, int column, std::source_location where) {
  screen_.setCursor(row, column, where);
}

void Console::setColours(int foreground, int background, std::source_location where) {
  screen_.setColours(foreground, background, where);
}

void Console::writeText(std::string_view text) {
  if (redirection_.outputIsConsole) {
    screen_.writeText(text);
    return;
  }
  std::string bytes;
  if (needsFreshLine(text.size(), streamColumn_, screen_.columns())) {
    appendStreamCharacter(bytes, '\r');
  }
  for (char c : text) appendStreamCharacter(bytes, static_cast<std::uint8_t>(c));
  output_.write(bytes);
}

void Console::writeLine(std::string_view text) {
  writeText(text);
  putCharacter('\r');
}

void Console::putCharacter(std::uint8_t code) {
  if (redirection_.outputIsConsole) {
    screen_.putCharacter(code);
  } else {
    streamCharacter(code);
  }
}

void Console::toggleKeyLine() {
  screen_.toggleKeyLine();
}

void Console::streamCharacter(std::uint8_t code) {
  std::string bytes;
  appendStreamCharacter(bytes, code);
  output_.write(bytes);
}

void Console::appendStreamCharacter(std::string& bytes, std::uint8_t code) {
  if (code == '\r' || code == '\n') {
    bytes += lineEnd;
    streamColumn_ = 1;
  } else {
    bytes += static_cast<char>(code);
    ++streamColumn_;
  }
}

void Console::writeStandardOutput(std::string_view bytes) {
  if (redirection_.outputIsConsole) {
    for (char c : bytes) screen_.teletype(static_cast<std::uint8_t>(c));
    return;
  }
  output_.write(bytes);
}

void Console::echoToOutput(std::string_view text) {
  output_.write(text);
  output_.write(lineEnd);
  streamColumn_ = 1;
}

void Console::present() {
  const Frame frame{screen_.size(),      screen_.cells(),
                    screen_.cursorRow(), std::min(screen_.cursorColumn(), screen_.columns()),
                    cursorShape_,        screen_.takeBells()};
  display_.show(frame);
  output_.flush();
}

void Console::endOfRun() {
  screen_.keyLineOff();
  present();
  display_.finish(screen_.cursorRow(), std::min(screen_.cursorColumn(), screen_.columns()));
}

}  // namespace varko
