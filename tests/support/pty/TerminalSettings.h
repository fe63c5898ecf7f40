#pragma once

#include <termios.h>

#include <string>

namespace varko::e2e {

// Compares the settings a terminal is left with to those it had.
bool sameSettings(const termios& a, const termios& b);
// The settings in hexadecimal, for failure messages.
std::string describe(const termios& settings);

}  // namespace varko::e2e
