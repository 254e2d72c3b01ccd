#pragma once
// Common ground of the fuzz targets: libFuzzer entry points built with ASan
// and UBSan by `make fuzz` (fuzz/README.md says how to run and reproduce).
//
// Reports. A fuzzed file that a reader refuses goes through the engine's
// error path, which would show its dialog and end the process: a report is a
// correct outcome, not a finding. FuzzEngineSetUp keeps the default report
// handlers and replaces only their two seams (report_presenter.h): no
// dialog, a warning answers Ignore, and EndProcess returns. The handler then
// returns its code, and each reader unwinds by its own returns, giving back
// what it holds on the way, as its header promises for a handler that
// returns. An exception or a longjmp thrown through EndProcess would skip
// those frees (LoadScene's copy of the text and its stream, the object
// reader's temporary arrays, the decoder state of the JPEG loader), so every
// refused file would show up as a leak.
//
// Files. The readers open what they read through the archive, as in the
// show: MountFiles packs named files into an ALF archive in memory (a memfd)
// and mounts it through its /proc/self/fd path, so nothing touches the disk.
//
// Containers. Targets whose reader names further files (a scene its objects,
// an object its images) take a small container: the first file's bytes, then
// for each further file a line "\n@@NAME\n" followed by its bytes, up to the
// next "\n@@" or the end of the input.
//
// Findings. Sanitizer reports, crashes, hangs and leaks are found by libFuzzer
// itself; FuzzCheck adds the targets' own checks (engine bytes given back,
// bytes read equal the bytes stored) and aborts when one fails.
//
// Threads: libFuzzer's one thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Once per process: the report seams above, the engine's search paths and
// the JPEG loader (InitEngineFiles). Every target's LLVMFuzzerInitialize calls it.
void FuzzEngineSetUp();

struct NamedFile {
  std::string name;        // archive name, backslash separators
  std::string_view bytes;  // points into the fuzzer's input
};

// Splits a container input (see above); the first file gets `firstName`.
// Names longer than an archive record holds are cut to 243 characters.
std::vector<NamedFile> SplitFiles(const uint8_t* data, size_t size, const char* firstName);

// Replaces the mounted archive with one made of `files` (in that order).
// Answers ArchiveMount's result.
int MountFiles(const std::vector<NamedFile>& files);

// Mounts `bytes` as they are, as an archive file. Answers ArchiveMount's result.
int MountArchiveBytes(std::string_view bytes);

// Aborts with `what` on standard error when `ok` is false.
void FuzzCheck(bool ok, const char* what);
