// message-box-host CAPTION TEXT: shows one message box through platform/os
// exactly as ExitDemo shows its message (OK, exclamation icon), so a test
// under a display can compare the show's box with the one it expects.
#include <cstdio>

#include "platform/os/message_box.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: message-box-host CAPTION TEXT\n", stderr);
    return 2;
  }
  return MessageBoxA(nullptr, argv[2], argv[1], MB_OK | MB_ICONWARNING) == IDOK ? 0 : 1;
}
