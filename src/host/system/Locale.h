#pragma once

#include "host/terminal/CharacterSet.h"

namespace varko::host {

// The character set of the locale that the environment names (LC_ALL, LC_CTYPE, LANG): the
// one the user's terminal and text files are written in. The process's own locale is left as
// it was.
CharacterSet localeCharacterSet();

}  // namespace varko::host
