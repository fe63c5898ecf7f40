#pragma once

namespace varko {

class Clock;
class Console;

// Waits `seconds` of elapsed time, after showing what has been written.
void pause(Console& console, Clock& clock, double seconds);

// The opening animation; leaves the colours at 11 on 0 and the cursor at row 14, column 1.
void playTitle(Console& console, Clock& clock);

}  // namespace varko
