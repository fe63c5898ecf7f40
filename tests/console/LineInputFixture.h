#pragma once

#include <string>

#include "console/Console.h"
#include "console/ReadEnds.h"
#include "errors/ExitStatus.h"
#include "support/ScreenText.h"
#include "support/ScriptedKeys.h"
#include "support/StringOutput.h"
#include "support/VirtualDisplay.h"

namespace varko::test {

// A console on the virtual display with scripted keys, typed slowly unless told otherwise.
struct LineInputSetup {
  explicit LineInputSetup(Redirection redirection = {}, ScreenSize size = {},
                          ScriptedKeys::Typing typing = ScriptedKeys::Typing::Slowly)
      : display(size), keys(typing), console(display, keys, output, redirection) {}

  // The characters of a screen row, trailing blanks dropped.
  std::string row(int r) const { return rowText(console.screen(), r); }
  int cursorRow() const { return console.screen().cursorRow(); }
  int cursorColumn() const { return console.screen().cursorColumn(); }

  // The file-name screen of the dialogue up to its line input.
  void fileNameScreen() {
    console.setColours(11, 0);
    console.clearScreen();
    console.writeLine("");
    console.writeText("  Filename : ");
    console.setColours(9, 0);
  }

  VirtualDisplay display;
  ScriptedKeys keys;
  StringOutput output;
  Console console;
};

}  // namespace varko::test
