// The program's own wiring with a clock that never waits: a stand-in for varko in the
// reliability tests, which run it hundreds of times and kill it mid-transform.
#include "InstantClock.h"
#include "console/Console.h"
#include "dialogue/Program.h"
#include "files/FileTable.h"
#include "host/PosixFiles.h"
#include "host/Session.h"

int main() {
  varko::host::Session session;
  varko::Console console(session.display(), session.keys(), session.output(),
                         session.redirection());
  varko::host::PosixFiles hostFiles;
  varko::FileTable files(hostFiles);
  varko::test::InstantClock clock;
  return static_cast<int>(varko::runProgram(console, files, clock));
}
