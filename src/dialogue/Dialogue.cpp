#include "dialogue/Dialogue.h"

#include <span>
#include <string_view>

#include "base/TextOperations.h"
#include "base/Wipe.h"
#include "cipher/PasswordTransform.h"
#include "console/Console.h"
#include "console/PcColours.h"
#include "dialogue/Termination.h"
#include "dialogue/Title.h"
#include "files/BinaryFile.h"

namespace varko {
namespace {

using namespace pc;

constexpr std::size_t longestName = 11;

// The two questions, each on a fresh screen, with the letters of the answers standing out.
struct QuestionPart {
  int colour;
  std::string_view text;
};
constexpr QuestionPart modeQuestion[] = {
    {white, "E"}, {lightGrey, "ncrypting or "}, {white, "D"}, {lightGrey, "ecrypting : "}};
constexpr QuestionPart methodQuestion[] = {
    {white, "  P"}, {darkGrey, "assword or"}, {white, " K"}, {darkGrey, "ey : "}};

void showQuestion(Console& console, std::span<const QuestionPart> parts) {
  console.clearScreen();
  for (const QuestionPart& part : parts) {
    console.setColours(part.colour, black);
    console.writeText(part.text);
  }
}

}  // namespace

std::string completeFileName(std::string answer) {
  if (positionOf(".", answer) == 0) answer += ".txt";
  return upperCase(answer);
}

void Dialogue::run() {
  playTitle(console_, clock_);

  console_.clearScreen();
  console_.writeLine("");
  console_.writeText("  Filename : ");
  console_.setColours(lightBlue, black);
  const std::string name = completeFileName(console_.readLine(""));
  if (name.size() > longestName) {
    overlongName_ = name;
    termination_.endNormally(ExitStatus::Failure);
  }
  BinaryFile file = BinaryFile::open(files_, name);

  showQuestion(console_, modeQuestion);
  // Encrypting and decrypting are the same transform: the answer is taken and not used.
  const std::string mode = upperCase(console_.readKey());

  showQuestion(console_, methodQuestion);
  console_.setColours(lightBlue, black);
  const std::string method = upperCase(console_.readKey());

  console_.writeLine("");
  // Taken straight from the line input, so that no other copy of it is left to wipe.
  std::string password = method == "P" ? askPasswordAfterLabel() : askPasswordAfterNotice();
  const KeyNumber key = keyNumberOf(password);
  wipeText(password);

  // What Enter left (the cursor hidden on the next line) is shown before the long work starts.
  console_.present();
  transformFile(file, key, stops_);

  console_.clearScreen();
  console_.writeLine("  Coded by Keeper of Nightfall.");
  console_.writeLine("  Version 1.1 will include a key encryption scheme.");
  termination_.endNormally(ExitStatus::Success);
}

std::string Dialogue::askPasswordAfterLabel() {
  console_.setColours(lightCyan, black);
  console_.writeText("  Enter a password : ");
  console_.setColours(lightBlue, black);
  return console_.readHiddenLine("");
}

std::string Dialogue::askPasswordAfterNotice() {
  // The key scheme is announced for a later version; the password is asked for anyway.
  console_.writeLine("  Option not available until v1.1");
  console_.writeLine("");
  console_.setColours(white, black);
  return console_.readHiddenLine("  Enter a password : ");
}

}  // namespace varko
