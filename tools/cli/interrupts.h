#pragma once
// SIGINT and SIGTERM for the tools: either the process ends at once with
// 128 + the signal (130, 143) after removing the partial files it named, or
// the signal is only noted and the tool stops at a point of its own choosing.

// The process ends on SIGINT or SIGTERM, status 128 + the signal, removing
// every path given to RemoveOnInterrupt first.
void ExitOnInterrupt();

// A file being written that is worth nothing when cut short. Up to eight;
// `path` is copied.
void RemoveOnInterrupt(const char* path);

// SIGINT and SIGTERM are only noted, for a tool that stops cleanly (at a
// frame boundary) by polling InterruptSignal.
void NoteInterrupts();

// The signal that arrived since NoteInterrupts, or 0.
int InterruptSignal();
