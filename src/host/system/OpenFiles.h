#pragma once

#include <termios.h>

#include <string_view>

namespace varko::host {

// The data files the run holds open, known to the signal handlers: a signal that ends the process
// closes each of them, giving a terminal among them back the settings it had before the open. The
// registry is fixed-size and lock-free, so that a handler may use it at any moment.

// Room for 16; std::length_error beyond.
void registerOpenFile(int fd);
// The settings to give a registered terminal back when it is closed.
void keepSettingsToRestore(int fd, const termios& settings);
// A registered file that is not yet where it is to be: a signal that ends the process removes the
// entry `name` (at most 255 bytes) of the folder open as `directory` too, until keepAtEnd.
void removeAtEnd(int fd, int directory, std::string_view name);
void keepAtEnd(int fd);
// Gives a registered terminal back its kept settings and forgets `fd`; the caller then closes it.
void releaseOpenFile(int fd);
// From a signal handler: every registered file given back its settings, closed and forgotten,
// and removed when it is to be.
void closeRegisteredFiles();

}  // namespace varko::host
