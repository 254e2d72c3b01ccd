#pragma once
// One capture: the show's own code (RunDemo with the DemoApp, its timeline,
// events and overlays) under a fixed frame clock and the offline sound
// library, with every presented frame read back and written.
//
// How it steers the demo, all from outside through the runtime's hooks:
//   - the clock (OsSetClock) answers frame k's time, base + k x 1000 / fps ms;
//   - the sound library runs offline (DemoOptions::offlineSound); after each
//     frame the mixer moves to the next frame's sample (SoundStepper), which
//     fires the syncs due before that frame;
//   - the frame hook queues PrimarySurface's read after each presented frame
//     (the loading picture, its one-second fade, every frame of the show)
//     and hands the frame before it, read meanwhile, to the output;
//   - the exit observer and EndProcess see the end: the show's exit event
//     (or --to) is the capture's end, status 0; an engine report ends with
//     10 + its number (as every tool), the show's own early end (its message
//     box, printed as one line) with 3.
// The demo never learns that it is being captured.
//
// The log (--log FILE), one line each:
//   capture FPS WIDTHxHEIGHT RATE
//   frame K event N order O row R        the position frame K shows
//   event N NAME frame K order O row R   event N (1 = the first) became current
//   sync CODE module M sample S order O row R
//                                        a sync-effect code of module M (1 or 2)
//                                        whose row starts at track sample S
//   end frames K samples S status X [engine-bytes-held B]
//                                        B: after the show's own end, the
//                                        engine memory still held once the
//                                        show was freed (0 when nothing leaks)
// The video's frame K shows time K / FPS of the audio track, whose samples
// before that time number FrameStep::Samples(K).
//
// Threads: the application's, and the output's writers (CaptureOutput); the
// process ends inside the demo (EndProcess), after the frames still on
// their way are written, so RunCapture returns only when the demo's message
// loop ends by itself.
#include <string>

#include "tools/zorvenia-capture/capture_options.h"

// Runs the capture as `options` say, on the show's archive at `archive`.
// Does not return once the demo has started, except as said.
int RunCapture(const CaptureOptions& options, const std::string& archive);
