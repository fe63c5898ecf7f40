#include "dialogue/Title.h"

#include <string_view>

#include "console/Console.h"
#include "console/PcColours.h"
#include "seams/Clock.h"

namespace varko {
namespace {

constexpr std::string_view titleText = "VArKO '94 Presents";
constexpr std::string_view versionText =
    "Varko Encryption Program \xE1"
    "1.0";
constexpr int titleRow = 12, titleColumn = 24;
constexpr int versionRow = 13, versionColumn = 20;
constexpr int titleColour = pc::lightBlue, dotColour = pc::lightCyan;

}  // namespace

void pause(Console& console, Clock& clock, double seconds) {
  console.present();
  clock.waitUntil(clock.now() + seconds);
}

void playTitle(Console& console, Clock& clock) {
  console.clearScreen();
  for (std::size_t length = 1; length <= titleText.size(); ++length) {
    console.setCursor(titleRow, titleColumn);
    console.setColours(titleColour, pc::black);
    console.writeText(titleText.substr(0, length));
    pause(console, clock, 0.5);
  }
  console.setColours(dotColour, pc::black);
  for (int dot = 0; dot < 3; ++dot) {
    console.writeText(".");
    pause(console, clock, 0.5);
  }
  pause(console, clock, 1);
  console.setCursor(versionRow, versionColumn);
  console.writeLine(versionText);
  pause(console, clock, 2);
}

}  // namespace varko
