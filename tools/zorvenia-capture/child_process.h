#pragma once
// A program run as a child process, optionally fed through its standard
// input. Used for ffmpeg: running the program keeps the capture free of
// libav's library versions, and the child encodes on its own threads while
// the show renders the next frame.
//
// The tool ignores SIGPIPE (main), so a write to a child that has gone fails
// with an error instead of ending the capture.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // closes the pipe and waits, when Finish was not called

  // Starts argv[0] (looked up on PATH) with the rest as its arguments; its
  // standard input is a pipe that Write fills, its output and errors are
  // ours. False with the reason in `error` when it cannot start.
  bool Start(const std::vector<std::string>& argv, std::string* error);

  // Writes all of `data`; false once the child has stopped reading.
  bool Write(const void* data, size_t bytes);

  // Closes the pipe (end of input) and waits for the child. Answers its exit
  // status, or -1 when it was killed by a signal or never started.
  int Finish();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// Starts argv, closes its input at once and waits: the exit status, or -1.
int RunToEnd(const std::vector<std::string>& argv, std::string* error);
