#pragma once
// platform/os multimedia timer: timeGetTime and its resolution calls, on a
// replaceable clock.
//
// timeGetTime answers milliseconds as an unsigned 32-bit count that wraps
// after about 49.7 days; compare times by unsigned difference. The default
// clock is the system's monotonic clock (never steps back, unaffected by
// changes of the wall time). A tool that wants frame-exact time (the capture
// tool) or a test that scripts time installs its own clock with OsSetClock;
// every later timeGetTime call, and the time stamp of queued messages, reads
// that clock.
//
// Threads: timeGetTime may be called from any thread; OsSetClock from the
// application's thread while nothing else reads the clock is the safe use,
// though the swap itself is atomic.

#include "platform/os/win_types.h"

typedef UINT MMRESULT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// Milliseconds of the current clock.
DWORD timeGetTime();

// Timer resolution requests: the monotonic clock has millisecond resolution
// already, so these only check their argument: TIMERR_NOERROR for a period
// of 1 ms or more, TIMERR_NOCANDO for 0.
MMRESULT timeBeginPeriod(UINT periodMs);
MMRESULT timeEndPeriod(UINT periodMs);

// Installs `clock` as the source of timeGetTime (null: the monotonic clock
// again). Returns the clock that was installed before (never null).
// The clock seam: the capture tool and the tests' HeadlessDemo install a
// fixed-step clock before a run starts and put the previous clock back when
// it is over; nothing replaces it while frames are being drawn.
using OsClock = DWORD (*)();
OsClock OsSetClock(OsClock clock);

// The monotonic clock itself (the default), for clocks that build on it.
DWORD OsMonotonicMilliseconds();
