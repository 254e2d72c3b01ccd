#include "tools/cli/interrupts.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "tools/cli/exit_status.h"

namespace {

constexpr int kMaxRemoved = 8;
// Filled before the handler can need them; read in the handler only.
char* Removed[kMaxRemoved];
volatile sig_atomic_t RemovedCount = 0;
volatile sig_atomic_t Noted = 0;

// Async-signal-safe: unlink and _exit only.
void ExitHandler(int signal) {
  for (int i = 0; i < RemovedCount; ++i) unlink(Removed[i]);
  _exit(InterruptStatus(signal));
}

void NoteHandler(int signal) { Noted = signal; }

void Install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking wait (a pipe to ffmpeg) comes back at once.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void ExitOnInterrupt() { Install(ExitHandler); }

void RemoveOnInterrupt(const char* path) {
  if (RemovedCount >= kMaxRemoved) return;
  Removed[RemovedCount] = strdup(path);
  RemovedCount = RemovedCount + 1;
}

void NoteInterrupts() { Install(NoteHandler); }

int InterruptSignal() { return Noted; }
