#pragma once

#include <string>
#include <string_view>

#include "cipher/Keystream.h"
#include "console/Console.h"
#include "dialogue/Program.h"
#include "files/FileTable.h"
#include "support/FakeClock.h"
#include "support/FaultyFiles.h"
#include "support/ScriptedKeys.h"
#include "support/StringOutput.h"
#include "support/VirtualDisplay.h"

namespace varko::test {

// A whole run of the program in memory: virtual display, scripted keys, fake clock and files.
class WholeRun {
 public:
  explicit WholeRun(Redirection redirection = {}, ScreenSize size = {})
      : display(size), console(display, keys, output, redirection) {}

  ExitStatus go() { return runProgram(console, table, clock); }

  const TextScreen& screen() const { return console.screen(); }
  std::string row(int number) const;
  // The last frame shown whose first row reads `rowOneText`.
  const RecordedFrame& frameWith(std::string_view rowOneText) const;

  VirtualDisplay display;
  ScriptedKeys keys;
  StringOutput output;
  Console console;
  FakeClock clock;
  FaultyFiles files;
  FileTable table{files};
};

// The file's bytes xored with the key bytes of the password: what a run must leave.
std::string transformed(std::string_view bytes, std::string_view password);

}  // namespace varko::test
