#pragma once
// One injectable clock for the programs' timers and sleeps. The constants
// stay as they are in the code; tests shorten them with a scale (also from
// TAVO_TIME_SCALE, for programs a test starts) and may replace "now".

#include <functional>

namespace tavo {

// ms * scale, at least 1 for a positive ms.
int ScaledMs(int ms);
double TimeScale();
void SetTimeScale(double scale);

// Now as days since 30.12.1899; replaceable for tests (nullptr restores).
double NowDays();
void SetNowForTests(std::function<double()> now);

// Seconds on a clock that only moves forward, whatever the wall clock is
// set to (for spans such as the age of a recording); replaceable for
// tests (nullptr restores).
double MonotonicSeconds();
void SetMonotonicForTests(std::function<double()> seconds);

}  // namespace tavo
