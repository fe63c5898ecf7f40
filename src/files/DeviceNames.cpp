#include "files/DeviceNames.h"

#include <algorithm>
#include <array>
#include <string>

namespace varko {
namespace {

struct Device {
  std::string_view name;
  int refusal;
};

// None of them offers byte-positioned access: the console and printers refuse the mode (54);
// the communication ports read the rest of the name as options, and every name this system
// passes holds a "." there, which no option accepts (64); the pipe is not to be had (68).
constexpr std::array<Device, 9> devices = {{
    {"KYBD", 54},
    {"SCRN", 54},
    {"CONS", 54},
    {"LPT1", 54},
    {"LPT2", 54},
    {"LPT3", 54},
    {"COM1", 64},
    {"COM2", 64},
    {"PIPE", 68},
}};

constexpr std::size_t deviceNameLength = 4;

}  // namespace

std::optional<int> deviceRefusal(std::string_view name) {
  if (name.size() <= deviceNameLength || name[deviceNameLength] != ':') return std::nullopt;
  std::string prefix(name.substr(0, deviceNameLength));
  for (char& c : prefix) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const auto device = std::find_if(devices.begin(), devices.end(),
                                   [&prefix](const Device& d) { return d.name == prefix; });
  if (device == devices.end()) return std::nullopt;
  return device->refusal;
}

}  // namespace varko
