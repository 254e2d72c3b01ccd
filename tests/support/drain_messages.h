#pragma once
// Empties the application's message queue, the quit request included, so what
// one run or test left behind does not reach the next in the same process.
#include "platform/os/message_loop.h"

inline void DrainMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}
