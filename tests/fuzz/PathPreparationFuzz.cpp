// Any typed name prepared on a layout of one drive C: at its root: a refusal is 64 or, for
// another drive, 68; an accepted path fits in 129 characters, begins with the drive and a
// separator, is upper-cased, holds no refused character, has components of at most eight
// characters with an extension of at most three, and prepares to itself again.
//
// Input: the typed name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "files/PathPreparation.h"

using varko::fuzz::check;

namespace {

constexpr varko::Drive driveC[] = {{'C', ""}};
constexpr varko::DriveLayout layout{'C', driveC};

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isRefused(char c) {
  return static_cast<unsigned char>(c) < 32 ||
         std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

void checkComponent(std::string_view component, bool last) {
  check(component != "." && component != "..", "no . or .. is left in a path");
  check(!component.starts_with('.'), "no component begins with a dot");
  const std::size_t dot = component.find('.');
  const std::string_view name = component.substr(0, dot);
  check(name.size() <= 8, "a name part holds at most eight characters");
  if (dot != std::string_view::npos) {
    const std::string_view extension = component.substr(dot + 1);
    check(extension.find('.') == std::string_view::npos, "a component holds one dot at most");
    check(extension.size() <= 3, "an extension holds at most three characters");
  }
  if (last) check(component.find_first_of("*?") == std::string_view::npos, "no wildcard is last");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const varko::PreparedPath prepared = varko::preparePath(name, layout);

  const bool otherDrive = name.size() >= 2 && name[1] == ':' && name[0] != 'C' && name[0] != 'c';
  if (!prepared.ok()) {
    check(prepared.error == varko::ErrorNumber::BadFileName ||
              prepared.error == varko::ErrorNumber::DeviceUnavailable,
          "a refusal is 64 or 68");
    check((prepared.error == varko::ErrorNumber::DeviceUnavailable) == otherDrive,
          "68 exactly for another drive");
    return 0;
  }
  check(!otherDrive, "another drive is refused");
  const std::string_view path = prepared.path;
  check(path.size() <= varko::maximumPathLength, "a path holds at most 129 characters");
  check(path.size() >= 3 && path.starts_with("C:") && isSeparator(path[2]),
        "a path begins with the drive and a separator");
  check(std::none_of(path.begin(), path.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
        "a path is upper-cased");
  check(std::none_of(path.begin() + 2, path.end(), isRefused), "a path holds no refused character");

  std::string_view rest = path.substr(3);
  for (;;) {
    const std::size_t end = std::min(rest.find_first_of("\\/"), rest.size());
    checkComponent(rest.substr(0, end), end == rest.size());
    if (end == rest.size()) break;
    rest.remove_prefix(end + 1);
  }

  const varko::PreparedPath again = varko::preparePath(path, layout);
  check(again.ok() && again.path == path, "a prepared path prepares to itself");
  return 0;
}
