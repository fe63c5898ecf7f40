#include "files/PathPreparation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/TextOperations.h"

namespace varko {
namespace {

constexpr std::string_view refusedCharacters = "\"+,:;<=>[]|";
constexpr std::size_t nameLimit = 8;
constexpr std::size_t extensionLimit = 3;

bool isRefused(char c) {
  return static_cast<unsigned char>(c) < 32 || refusedCharacters.find(c) != std::string_view::npos;
}

bool isWildcard(char c) {
  return c == '*' || c == '?';
}

// A component of the path with the separator before it, as typed ("\" or "/").
struct Component {
  char separator;
  std::string text;
};

// The component as the path holds it: upper-cased, a "." put before a ninth character of the
// name part, the extension cut to three characters. Nothing when it holds a second ".".
std::optional<std::string> shaped(std::string_view typed) {
  std::string text;
  std::size_t nameLength = 0;
  std::size_t extensionLength = 0;
  bool inExtension = false;
  for (const char c : typed) {
    if (c == '.') {
      if (inExtension) return std::nullopt;
      inExtension = true;
      text += '.';
      continue;
    }
    if (!inExtension && nameLength == nameLimit) {
      inExtension = true;
      text += '.';
    }
    if (!inExtension) {
      text += upperCaseOf(c);
      ++nameLength;
    } else if (extensionLength < extensionLimit) {
      text += upperCaseOf(c);
      ++extensionLength;
    }
  }
  return text;
}

// Adds a typed component to the path, resolving "." and ".."; false refuses the name.
bool addComponent(std::vector<Component>& path, char separator, std::string_view typed) {
  if (std::any_of(typed.begin(), typed.end(), isRefused)) return false;
  if (typed == ".") return true;
  if (typed == "..") {
    if (path.empty()) return false;
    path.pop_back();
    return true;
  }
  if (typed.starts_with('.')) return false;
  std::optional<std::string> text = shaped(typed);
  if (!text) return false;
  path.push_back({separator, std::move(*text)});
  return true;
}

// The current directory's components, each after a "\".
std::vector<Component> componentsOf(std::string_view directory) {
  std::vector<Component> components;
  while (!directory.empty()) {
    const std::size_t end = directory.find('\\');
    components.push_back({'\\', std::string(directory.substr(0, end))});
    if (end == std::string_view::npos) break;
    directory.remove_prefix(end + 1);
  }
  return components;
}

}  // namespace

PreparedPath preparePath(std::string_view name, const DriveLayout& layout) {
  char letter = layout.currentDrive;
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':') {
    letter = upperCaseOf(name[0]);
    rest.remove_prefix(2);
  }
  const auto drive = std::find_if(layout.drives.begin(), layout.drives.end(),
                                  [letter](const Drive& d) { return d.letter == letter; });
  if (drive == layout.drives.end()) return {{}, ErrorNumber::DeviceUnavailable};

  // A name that does not begin at the root goes on from the current directory, after its
  // closing "\".
  std::vector<Component> components;
  char separator = '\\';
  if (!rest.empty() && isPathSeparator(rest.front())) {
    separator = rest.front();
    rest.remove_prefix(1);
  } else {
    components = componentsOf(drive->currentDirectory);
  }
  for (;;) {
    const auto end = std::find_if(rest.begin(), rest.end(), isPathSeparator);
    const std::string_view typed(rest.begin(), end);
    if (!addComponent(components, separator, typed)) return {{}, ErrorNumber::BadFileName};
    if (end == rest.end()) break;
    separator = *end;
    rest.remove_prefix(typed.size() + 1);
  }
  if (!components.empty() &&
      std::any_of(components.back().text.begin(), components.back().text.end(), isWildcard)) {
    return {{}, ErrorNumber::BadFileName};
  }

  std::string path{letter, ':'};
  for (const Component& component : components) {
    path += component.separator;
    path += component.text;
  }
  if (components.empty()) path += '\\';
  if (path.size() > maximumPathLength) return {{}, ErrorNumber::BadFileName};
  return {path, std::nullopt};
}

}  // namespace varko
