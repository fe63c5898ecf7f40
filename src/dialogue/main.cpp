// The program's entry: wires the host into the core and returns how the run ended.
#include <iostream>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "dialogue/CommandLine.h"
#include "dialogue/Program.h"
#include "files/FileTable.h"
#include "host/PosixFiles.h"
#include "host/Session.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  switch (varko::requestOf(arguments)) {
    case varko::Request::Help:
      std::cout << varko::usageText();
      return 0;
    case varko::Request::Version:
      std::cout << "varko " << VARKO_VERSION << '\n';
      return 0;
    case varko::Request::Misuse:
      std::cerr << varko::usageText();
      return 2;
    case varko::Request::Run:
      break;
  }
  varko::host::Session session;
  varko::Console console(session.display(), session.keys(), session.output(),
                         session.redirection());
  varko::host::PosixFiles hostFiles;
  varko::FileTable files(hostFiles);
  return static_cast<int>(varko::runProgram(console, files, session.clock()));
}
