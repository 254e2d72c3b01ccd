#include "tools/cli/interrupts.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "tools/cli/exit_status.h"

namespace {

constexpr int kMaxRemoved = 8;
constexpr size_t kLongestPath = 4095;

// A slot's path is written while the slot is not in use, then the slot is
// marked used: the handler never reads a path being written.
struct RemovedSlot {
  char path[kLongestPath + 1];
  volatile sig_atomic_t used;
};
RemovedSlot Removed[kMaxRemoved];
volatile sig_atomic_t Noted = 0;

// Async-signal-safe: unlink and _exit only.
void ExitHandler(int signal) {
  for (RemovedSlot& slot : Removed)
    if (slot.used) unlink(slot.path);
  _exit(InterruptStatus(signal));
}

void NoteHandler(int signal) {
  Noted = signal;
}

void Install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking wait comes back at once.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void ExitOnInterrupt() {
  Install(ExitHandler);
}

int RemoveOnInterrupt(const char* path) {
  if (std::strlen(path) > kLongestPath) return -1;
  for (int i = 0; i < kMaxRemoved; ++i) {
    if (Removed[i].used) continue;
    std::strcpy(Removed[i].path, path);
    Removed[i].used = 1;
    return i;
  }
  return -1;
}

void KeepOnInterrupt(int slot) {
  if (slot >= 0 && slot < kMaxRemoved) Removed[slot].used = 0;
}

void NoteInterrupts() {
  Install(NoteHandler);
}

int InterruptSignal() {
  return Noted;
}
