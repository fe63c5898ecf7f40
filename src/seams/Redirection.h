#pragma once

namespace varko {

// Whether standard input and standard output are the interactive console; settled at start.
struct Redirection {
  bool inputIsConsole = true;
  bool outputIsConsole = true;
};

}  // namespace varko
