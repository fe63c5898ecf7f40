/*
 * Compares terminal settings member by member and writes them out as hex text, so a mismatch can
 * be printed.
 */
#include "support/pty/TerminalSettings.h"

#include <cstdio>
#include <cstring>

namespace varko::e2e {

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describe(const termios& settings) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer,
                "iflag=%#x oflag=%#x cflag=%#x lflag=%#x cc=", settings.c_iflag, settings.c_oflag,
                settings.c_cflag, settings.c_lflag);
  std::string result = buffer;
  for (cc_t c : settings.c_cc) {
    // Two digits for each byte, with zeros kept, hold every control character at a fixed place:
    // byte 3 becomes "03", and two dumps line up.
    std::snprintf(buffer, sizeof buffer, "%02x", c);
    result += buffer;
  }
  return result;
}

}  // namespace varko::e2e
