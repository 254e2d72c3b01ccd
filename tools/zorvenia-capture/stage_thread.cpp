/*
 * Helpers for the stage threads: start a thread with interrupts blocked, and read a thread's
 * processor time.
 */
#include "tools/zorvenia-capture/stage_thread.h"

#include <pthread.h>

#include <csignal>
#include <ctime>

std::thread StartWithoutInterrupts(std::function<void()> body) {
  // A new thread inherits the mask of the one that starts it.
  sigset_t interrupts, previous;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  sigaddset(&interrupts, SIGTERM);
  // The block holds only while the thread is created and the old mask then comes back, so the
  // calling thread still takes SIGINT and SIGTERM.
  pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

double ThreadProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
