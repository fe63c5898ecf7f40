#include "dialogue/Dialogue.h"

#include "cipher/PasswordTransform.h"
#include "console/Console.h"
#include "console/TextOperations.h"
#include "console/Wipe.h"
#include "dialogue/Title.h"
#include "errors/Termination.h"
#include "files/BinaryFile.h"

namespace varko {
namespace {

// Colour numbers of the screens.
constexpr int black = 0, lightGrey = 7, darkGrey = 8, lightBlue = 9, lightCyan = 11, white = 15;
constexpr std::size_t longestName = 11;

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
  if (name.size() > longestName) termination_.endNormally(ExitStatus::Failure);
  BinaryFile file = BinaryFile::open(files_, name);

  console_.clearScreen();
  console_.setColours(white, black);
  console_.writeText("E");
  console_.setColours(lightGrey, black);
  console_.writeText("ncrypting or ");
  console_.setColours(white, black);
  console_.writeText("D");
  console_.setColours(lightGrey, black);
  console_.writeText("ecrypting : ");
  // Encrypting and decrypting are the same transform: the answer is taken and not used.
  const std::string mode = upperCase(console_.readKey());

  console_.clearScreen();
  console_.setColours(white, black);
  console_.writeText("  P");
  console_.setColours(darkGrey, black);
  console_.writeText("assword or");
  console_.setColours(white, black);
  console_.writeText(" K");
  console_.setColours(darkGrey, black);
  console_.writeText("ey : ");
  console_.setColours(lightBlue, black);
  const std::string method = upperCase(console_.readKey());

  console_.writeLine("");
  // Taken straight from the line input, so that no other copy of it is left to wipe.
  std::string password = method == "P" ? askPasswordAfterLabel() : askPasswordAfterNotice();
  const KeyNumber key = keyNumberOf(password);
  wipeText(password);

  transformFile(file, key);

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
