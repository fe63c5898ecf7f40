#include "files/DeviceNames.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/TextOperations.h"

namespace varko {
namespace {

struct Device {
  std::string_view name;
  ErrorNumber refusal;
};

// None of them offers byte-positioned access: the console and printers refuse the mode;
// the communication ports read the rest of the name as options, and every name this system
// passes holds a "." there, which no option accepts; the pipe is not to be had.
constexpr std::array<Device, 9> devices = {{
    {"KYBD", ErrorNumber::BadFileMode},
    {"SCRN", ErrorNumber::BadFileMode},
    {"CONS", ErrorNumber::BadFileMode},
    {"LPT1", ErrorNumber::BadFileMode},
    {"LPT2", ErrorNumber::BadFileMode},
    {"LPT3", ErrorNumber::BadFileMode},
    {"COM1", ErrorNumber::BadFileName},
    {"COM2", ErrorNumber::BadFileName},
    {"PIPE", ErrorNumber::DeviceUnavailable},
}};

constexpr std::size_t deviceNameLength = 4;

}  // namespace

std::optional<ErrorNumber> deviceRefusal(std::string_view name) {
  if (name.size() <= deviceNameLength || name[deviceNameLength] != ':') return std::nullopt;
  const std::string prefix = upperCase(name.substr(0, deviceNameLength));
  const auto device = std::find_if(devices.begin(), devices.end(),
                                   [&prefix](const Device& d) { return d.name == prefix; });
  if (device == devices.end()) return std::nullopt;
  return device->refusal;
}

}  // namespace varko
