#pragma once

#include <string>
#include <string_view>

#include "seams/HostFiles.h"

namespace varko {

// The host path of a prepared path. Drive C: is the host directory that the host files are
// rooted in; each component is the host entry that `HostFiles::hostNameIn` finds for it, a
// component with an empty extension ("README.") without its dot. A refusal of a component is the
// refusal of the path.
HostResult<std::string> hostPathOf(HostFiles& host, std::string_view preparedPath);

}  // namespace varko
