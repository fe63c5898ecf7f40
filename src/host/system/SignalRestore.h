#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace varko::host {

// What the handlers of the stopping signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash
// signals) need to give the terminal back: its descriptor, its settings from before the run, the
// bytes that undo the run's modes, and the open files to close. The state is fixed-size and
// lock-free, so a handler may use it at any moment. Each handler then lets the signal take its
// default action. SIGWINCH only leaves a notice.

// Installs the handlers for the terminal `fd` with its `settings` from before the run. A stopping
// signal that was ignored when the run started (nohup, a background job) stays ignored. One
// terminal at a time: std::logic_error when the handlers are already installed.
void armSignalRestore(int fd, const termios& settings);
// Puts the signal actions from before armSignalRestore back.
void disarmSignalRestore();
// The bytes a stopping signal writes before the settings are restored; std::length_error when
// they exceed the fixed room the handlers have.
void setSignalRestoreSequence(std::string_view bytes);
// Whether the window size changed since the last call.
bool takeResizeNotice();

// Writes all `length` bytes to `fd`, retrying after interruptions and waiting while a
// non-blocking descriptor is full; stops at any other failure. Async-signal-safe.
bool writeAll(int fd, const char* bytes, std::size_t length);

}  // namespace varko::host
