#pragma once

#include <string>

namespace varko {

class Clock;
class Console;
class FileTable;
class StopRequests;
class Termination;

// The run from the title to the closing screen.
class Dialogue {
 public:
  Dialogue(Console& console, FileTable& files, Clock& clock, StopRequests& stops,
           Termination& termination)
      : console_(console), files_(files), clock_(clock), stops_(stops), termination_(termination) {}

  [[noreturn]] void run();

  // The name that ended the run for being longer than a name can be; empty otherwise.
  const std::string& overlongName() const { return overlongName_; }

 private:
  std::string askPasswordAfterLabel();
  std::string askPasswordAfterNotice();

  Console& console_;
  FileTable& files_;
  Clock& clock_;
  StopRequests& stops_;
  Termination& termination_;
  std::string overlongName_;
};

// The name a typed answer is opened under: ".txt" added when it holds no ".", upper-cased.
std::string completeFileName(std::string answer);

}  // namespace varko
