#pragma once
// Recorders for the demo's tests, put into the engine's table
// (engine/engine_exports.h) when this program starts and again by
// Reset, so the runtime's calls into the engine, the sound library and the
// window layer go through them first. By default each recorder only forwards
// to the real call; a test turns on recording (the call names with their
// telling arguments, in call order), scripts the music position, or makes a
// call fail.

#include <cstdint>
#include <string>
#include <vector>

class DemoApp;

namespace seams {

// "BASS_Init(0)", "LoadScene(scenes\common.lws)", ... while `recording`.
extern bool recording;
extern std::vector<std::string> calls;

// Recorded calls whose text starts with `prefix`, in order.
std::vector<std::string> CallsStartingWith(const char* prefix);

// Fault injection: BASS_Init fails for device 0 / device -2; RegisterClassA,
// CreateWindowExA and BASS_MusicLoad fail.
extern bool failBassDefault;
extern bool failBassNoSound;
extern bool failRegisterClass;
extern bool failCreateWindow;
extern bool failMusicLoad;

// ArchiveOpen answers none for the member named `missingMember` (when set).
extern std::string missingMember;

// GlobalMemoryStatus reports this much physical memory (0: the machine's).
extern uint64_t totalPhysicalMemory;

// While `countAllocations`, every heap allocation made by this program's own
// code (operator new and new[], and outside AddressSanitizer builds malloc,
// calloc and realloc; not those made inside shared libraries such as the GL
// driver) adds one to `allocations` (heap_counter.cpp).
extern bool countAllocations;
extern uint64_t allocations;

// RunSetupDialog never shows the dialog here (no one would answer it): it
// answers `setupDialogAnswer` (0 for OK, UserQuit for Exit) and leaves the
// settings as they stand.
extern int setupDialogAnswer;

// RegisterClassA answers success for a class this program registered before
// (the window layer refuses a second registration, which only a process
// that makes several DemoApps, as tests do, runs into).
extern bool allowClassReuse;

// While `scriptPosition`, BASS_ChannelGetPosition answers `scriptedPosition`
// (the sound library's format: order low, row x 10 high) for every handle.
extern bool scriptPosition;
extern uint32_t scriptedPosition;

// The position in the sound library's format for order and row x 10 + tenths.
constexpr uint32_t LibraryPosition(uint32_t order, uint32_t scaledRow) {
  return order | (scaledRow << 16);
}

// Forgets every recording and script, restores the defaults and puts the
// recorders into the import table again.
void Reset();

}  // namespace seams
