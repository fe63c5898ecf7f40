#include "files/HostPath.h"

#include <algorithm>

#include "files/PathPreparation.h"

namespace varko {
namespace {

// An empty extension is no extension: "README." and "README" are one name on drive C:, and the
// host knows it without the dot.
std::string_view withoutEmptyExtension(std::string_view component) {
  if (component.ends_with('.')) component.remove_suffix(1);
  return component;
}

}  // namespace

HostResult<std::string> hostPathOf(HostFiles& host, std::string_view preparedPath) {
  std::string_view rest = preparedPath.substr(std::min<std::size_t>(2, preparedPath.size()));
  std::string path;
  while (!rest.empty()) {
    const auto end = std::find_if(rest.begin(), rest.end(), isPathSeparator);
    const std::string_view component(rest.begin(), end);
    rest.remove_prefix(component.size() + (end == rest.end() ? 0 : 1));
    // An empty component (a doubled or closing separator) names nothing to look up.
    if (component.empty()) continue;
    HostResult<std::string> name = host.hostNameIn(path, withoutEmptyExtension(component));
    if (!name.ok()) return {{}, name.failure};
    if (!path.empty()) path += '/';
    path += name.value;
  }
  // A closing separator makes the path name a folder, as it does on the host: a file of that
  // name is neither opened nor created.
  if (!path.empty() && isPathSeparator(preparedPath.back())) path += '/';
  return {path, std::nullopt};
}

}  // namespace varko
