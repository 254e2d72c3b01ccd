#pragma once
// SIGINT and SIGTERM for the tools: either the process ends at once with
// 128 + the signal (130, 143) after removing the partial files it named, or
// the signal is only noted and the tool stops at a point of its own choosing.

// The process ends on SIGINT or SIGTERM, status 128 + the signal, removing
// every path named by RemoveOnInterrupt (and not yet kept) first.
void ExitOnInterrupt();

// A file being written that is worth nothing when cut short: removed when an
// interrupt ends the process. Up to eight at a time; `path` is copied (at
// most 4095 bytes). Answers the slot for KeepOnInterrupt, or -1 when all are
// taken.
int RemoveOnInterrupt(const char* path);

// The file of `slot` is whole (renamed into place) or gone: an interrupt
// leaves it alone from now on, and the slot is free again.
void KeepOnInterrupt(int slot);

// SIGINT and SIGTERM are only noted, for a tool that stops cleanly (at a
// frame boundary) by polling InterruptSignal.
void NoteInterrupts();

// The signal that arrived since NoteInterrupts, or 0.
int InterruptSignal();
