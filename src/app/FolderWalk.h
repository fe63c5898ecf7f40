#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/terminal/CharacterSet.h"
#include "seams/HostFiles.h"
#include "seams/OutputStream.h"

namespace varko {

// The FILEs of a run with -r. A FILE that is a folder (a symbolic link named so is followed)
// stands for the files in it and in the folders below it, each folder's entries in the order of
// their names; a symbolic link met inside a folder is not followed, so nothing outside the tree
// is reached and no loop is walked. Any other FILE stays as it was named.
struct WalkedFiles {
  std::vector<std::string> files;
  bool anyFailed = false;  // a folder could not be listed (told on the errors)
};

// `quiet`: the links left alone are not told; the names are quoted for the terminal's `set`.
WalkedFiles filesInFolders(std::span<const std::string> named, HostFiles& files,
                           OutputStream& errors, bool quiet, host::CharacterSet set);

}  // namespace varko
