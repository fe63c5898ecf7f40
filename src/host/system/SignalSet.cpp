/*
 * Answers what a signal is to the run from one fixed table searched by number. The role and name
 * lookups try the table first, then the real-time range, which the table cannot list. A signal in
 * neither has no role, yet still gets a printable name.
 */
#include "host/system/SignalSet.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <string_view>

namespace varko::host {
namespace {

struct SignalEntry {
  int number;
  std::string_view name;
  SignalRole role;
};

// The real-time signals end the process too; their range is known only at run time.
constexpr auto signalSet = std::to_array<SignalEntry>({
    {SIGHUP, "SIGHUP", SignalRole::StopRequest},   {SIGINT, "SIGINT", SignalRole::StopRequest},
    {SIGQUIT, "SIGQUIT", SignalRole::StopRequest}, {SIGTERM, "SIGTERM", SignalRole::StopRequest},
    {SIGILL, "SIGILL", SignalRole::Fault},         {SIGTRAP, "SIGTRAP", SignalRole::Fault},
    {SIGABRT, "SIGABRT", SignalRole::Fault},       {SIGBUS, "SIGBUS", SignalRole::Fault},
    {SIGFPE, "SIGFPE", SignalRole::Fault},         {SIGSEGV, "SIGSEGV", SignalRole::Fault},
    {SIGSYS, "SIGSYS", SignalRole::Fault},         {SIGUSR1, "SIGUSR1", SignalRole::Ending},
    {SIGUSR2, "SIGUSR2", SignalRole::Ending},      {SIGALRM, "SIGALRM", SignalRole::Ending},
    {SIGVTALRM, "SIGVTALRM", SignalRole::Ending},  {SIGPROF, "SIGPROF", SignalRole::Ending},
    {SIGXCPU, "SIGXCPU", SignalRole::Ending},      {SIGPOLL, "SIGPOLL", SignalRole::Ending},
    {SIGPWR, "SIGPWR", SignalRole::Ending},        {SIGSTKFLT, "SIGSTKFLT", SignalRole::Ending},
    {SIGXFSZ, "SIGXFSZ", SignalRole::Ignored},     {SIGTSTP, "SIGTSTP", SignalRole::Suspend},
    {SIGCONT, "SIGCONT", SignalRole::Continue},    {SIGWINCH, "SIGWINCH", SignalRole::Resize},
});

// A linear search over a constant array takes no lock and allocates nothing, so a handler may run
// it; null when the signal is not listed.
const SignalEntry* entryOf(int signal) {
  const auto found = std::ranges::find(signalSet, signal, &SignalEntry::number);
  return found == signalSet.end() ? nullptr : &*found;
}

bool isRealTime(int signal) {
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
}

}  // namespace

std::optional<SignalRole> roleOf(int signal) {
  if (const SignalEntry* entry = entryOf(signal)) return entry->role;
  if (isRealTime(signal)) return SignalRole::Ending;
  return std::nullopt;
}

// Real-time signals need no check here, since roleOf gives them Ending.
bool isStopRequest(int signal) {
  const SignalEntry* entry = entryOf(signal);
  return entry != nullptr && entry->role == SignalRole::StopRequest;
}

// Builds a std::string, which may allocate, so unlike isStopRequest this is not for a handler.
std::string signalName(int signal) {
  if (const SignalEntry* entry = entryOf(signal)) return std::string(entry->name);
  // With SIGRTMIN at 34, signal 37 becomes SIGRTMIN+3 and 34 itself SIGRTMIN+0.
  if (isRealTime(signal)) return "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
  return "signal " + std::to_string(signal);
}

}  // namespace varko::host
