// The capture's writer thread: jobs run in the order given, every one of them
// by the time Drain returns, and on a thread that SIGINT and SIGTERM never
// interrupt (the capture notes those on its own thread and stops between frames).
#include "tools/zorvenia-capture/stage_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <vector>

namespace {

TEST(StageThread, RunsEveryJobInOrderBeforeDrainReturns) {
  std::vector<int> ran;  // written by the stage's thread only, read after Drain
  StageThread<int> stage(3, [&](const int& job) { ran.push_back(job); });
  std::vector<int> given;
  for (int job = 0; job < 200; ++job) {
    stage.Push(job);  // more than the queue holds: Push waits for room
    given.push_back(job);
  }
  stage.Drain();
  EXPECT_EQ(ran, given);
}

TEST(StageThread, ItsThreadTakesNoInterrupts) {
  bool intBlocked = false, termBlocked = false;
  {
    StageThread<int> stage(1, [&](const int&) {
      sigset_t mask;
      pthread_sigmask(SIG_BLOCK, nullptr, &mask);
      intBlocked = sigismember(&mask, SIGINT) == 1;
      termBlocked = sigismember(&mask, SIGTERM) == 1;
    });
    stage.Push(0);
  }  // the destructor runs what is queued
  EXPECT_TRUE(intBlocked);
  EXPECT_TRUE(termBlocked);
  // The thread that started it keeps its own mask.
  sigset_t mine;
  pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  EXPECT_EQ(sigismember(&mine, SIGINT), 0);
}

}  // namespace
