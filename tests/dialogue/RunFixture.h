#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/Keystream.h"
#include "cipher/PasswordTransform.h"
#include "console/Console.h"
#include "dialogue/Program.h"
#include "files/FileTable.h"
#include "support/FakeClock.h"
#include "support/FaultyFiles.h"
#include "support/ScreenText.h"
#include "support/ScriptedKeys.h"
#include "support/ScriptedStops.h"
#include "support/StringOutput.h"
#include "support/VirtualDisplay.h"

namespace varko::test {

// The scripted keys as the console takes them, each read ("key") and each discard of the keys
// typed ahead ("discard") noted in a timeline.
class NotedKeys : public KeyInput {
 public:
  NotedKeys(ScriptedKeys& keys, std::vector<std::string>& timeline)
      : keys_(keys), timeline_(timeline) {}

  std::optional<KeyPress> nextKey() override {
    timeline_.push_back("key");
    return keys_.nextKey();
  }
  bool keyWaiting() override { return keys_.keyWaiting(); }
  void discardTypeahead() override {
    timeline_.push_back("discard");
    keys_.discardTypeahead();
  }

 private:
  ScriptedKeys& keys_;
  std::vector<std::string>& timeline_;
};

// A whole run of the program in memory: virtual display, scripted keys, fake clock and files.
class WholeRun {
 public:
  explicit WholeRun(Redirection redirection = {}, ScreenSize size = {})
      : display(size), console(display, notedKeys, output, redirection) {
    files.onCall([this](const std::string& call) { timeline.push_back(call); });
  }

  ExitStatus go() {
    outcome = runProgram(console, table, clock, stops);
    return outcome.status;
  }

  const TextScreen& screen() const { return console.screen(); }

  std::string row(int number) const { return rowText(screen(), number); }

  // The last frame shown whose first row reads `rowOneText`.
  const RecordedFrame& frameWith(std::string_view rowOneText) const {
    const auto& frames = display.frames();
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
      if (frame->rowText(1) == rowOneText) return *frame;
    }
    ADD_FAILURE() << "no frame shows: " << rowOneText;
    return display.lastFrame();
  }

  // The host file calls, key reads and discards of the run, in the order they happened.
  std::vector<std::string> timeline;
  VirtualDisplay display;
  ScriptedKeys keys;
  NotedKeys notedKeys{keys, timeline};
  StringOutput output;
  Console console;
  FakeClock clock;
  ScriptedStops stops;
  FaultyFiles files;
  FileTable table{files};
  RunOutcome outcome;
};

// The file's bytes xored with the key bytes of the password: what a run must leave.
inline std::string transformed(std::string_view bytes, std::string_view password) {
  Keystream keystream;
  keystream.draw(-keyNumberOf(password));
  std::string result(bytes);
  for (char& byte : result) {
    keystream.step();
    byte = static_cast<char>(static_cast<std::uint8_t>(byte) ^ keystream.keyByte());
  }
  return result;
}

}  // namespace varko::test
