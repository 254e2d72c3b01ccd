#pragma once
// demo/runtime: the demo's application layer, read top to bottom.
//
//   demo_options.h   how a run is set up (the show: defaults)
//   timeline_event.h an event of the timeline; position formats
//   scene_event.h    an event that renders one scene per frame
//   demo_base.h      timeline, playback, loading, ExitDemo
//   demo_app.h       the application: window, start-up, overlays, loading screen
//   this header      the entry (RunDemo) and the hooks a host program uses
//
// A run: RunDemo stores the module instance, makes the DemoApp (window,
// then the whole start-up sequence), calls Start and runs the message loop,
// which renders a frame (DemoBase::AdvanceFrame) whenever no message waits,
// without sleeping or limiting the frame rate. The loop ends when WM_QUIT
// arrives (the main window was destroyed by other means than ExitDemo); then
// playback stops, the DemoApp is destroyed and RunDemo answers 0. Every
// other ending goes through ExitDemo (status 1) or the engine's error
// handler (the error's status) and does not come back here.
//
// Host programs (zorvenia itself, the capture tool, tests) name the show's
// timeline in DemoOptions and may watch and steer a run through the hooks
// below, set before RunDemo (or the DemoApp) starts and put back after it.
// Tests and benchmarks replace the calls the demo layer makes below it
// through the engine's table (engine/engine_exports.h). The capture tool replaces the clock
// (platform/os) and runs the sound offline (DemoOptions::offlineSound),
// so the same code plays on a fixed frame clock. A replaced clock should
// read far from 0 (as a machine's uptime does): the overlay clocks start at
// 0 when playback starts, so a clock below 500 ms at the first frames of the
// show would show the white flash there.
//
// Threads: everything here runs on the application's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "demo/runtime/demo_app.h"
#include "demo/runtime/demo_options.h"
#include "demo/runtime/scene_event.h"
#include "demo/runtime/timeline_event.h"

// Where the show's archive is looked for when DemoOptions::archivePath is
// null, in order: beside the executable, then ../share/zorvenia/ of its folder.
std::vector<std::string> ShowArchivePlaces();

// The entry and main loop: `zorvenia`'s main returns what this answers (0
// when the message loop ended by itself).
int RunDemo(const DemoOptions& options);

// Called right after every frame the demo presents: each loading-screen
// frame (the picture and its one-second fade) and each frame of the show.
// The picture just shown is PrimarySurface's (GfxReadSurfaceRGBA reads it).
// Null (the default): nothing is called.
using DemoFrameHook = void (*)(DemoApp* app);
DemoFrameHook SetDemoFrameHook(DemoFrameHook hook);  // answers the previous hook

// Called first by ExitDemo with its message (null for none), before
// playback stops and the display is given up; the process then ends through
// the engine's EndProcess (engine/core/report_presenter.h), which a host
// may replace to pick its own status. Null (the default): nothing is called.
using DemoExitObserver = void (*)(DemoApp* app, const char* message);
DemoExitObserver SetDemoExitObserver(DemoExitObserver observer);  // answers the previous one

// For progress lines: the current event's place in the list (0 for the
// first event, -1 when none is current yet) and the music position of the
// module that drives the timeline, in timeline format (order high, row x 10
// low; 0 without music).
int CurrentEventIndex(const DemoBase* app);
uint32_t CurrentTimelinePosition(const DemoBase* app);
// The event's class name ("TunnelEvent"), for progress lines and logs.
std::string EventClassName(const TimelineEvent& event);
