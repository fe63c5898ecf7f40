#pragma once

namespace varko::e2e {

// varko_quick: the program's own wiring with a clock that never waits. The dialogue's runs that
// are not about the title's timing start it, so that none sits through the title's 13.5 s; the
// title's own tests and the command line start varko itself (programUnderTest()).
inline constexpr const char* quickProgram = VARKO_QUICK;

}  // namespace varko::e2e
