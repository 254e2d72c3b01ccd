#pragma once
// A PulseAudio server of the test's own: a null sink ("testsink", 44.1 kHz
// stereo) whose monitor can be recorded, on a socket in a fresh folder, so that
// tests running side by side never meet. Works as root (its own runtime and
// home folders, no autospawn, no idle exit). The server is ended by its PID
// and the folder removed when the object goes.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/program_run.h"

class PulseServer {
 public:
  PulseServer() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorvenia-pulse-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    std::filesystem::create_directories(root_ / "rt");
    std::ofstream(root_ / "pa.conf")
        << "load-module module-null-sink sink_name=testsink rate=44100 channels=2\n"
        << "load-module module-native-protocol-unix socket=" << Socket() << " auth-anonymous=1\n"
        << "set-default-sink testsink\n";
    Start();
  }
  ~PulseServer() {
    Stop();
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // True once the server answers (waits generously: a loaded machine is slow).
  bool Ready() { return ready_; }
  // The value for PULSE_SERVER.
  std::string Address() const { return "unix:" + Socket(); }

  // Runs pactl (or another client, e.g. "parecord ...") against this server;
  // answers the run with its output (standard error included).
  ProgramRun Client(const std::string& command) const {
    return RunProgram("PULSE_SERVER=" + ShellQuoted(Address()) + " " + command + " 2>&1");
  }
  bool RemoveSink() { return Client("pactl unload-module module-null-sink").status == 0; }
  bool AddSink(const std::string& name) {
    return Client("pactl load-module module-null-sink sink_name=" + name + " rate=44100 channels=2")
               .status == 0;
  }

  // Ends the server (as a crash would) and starts it again on the same socket.
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    ready_ = false;
  }
  void Start() {
    const std::string rt = (root_ / "rt").string();
    std::error_code ignored;
    std::filesystem::remove(Socket(), ignored);
    const std::string home = "HOME=" + rt, runtime = "XDG_RUNTIME_DIR=" + rt;
    const std::string config = (root_ / "pa.conf").string(),
                      log = "--log-target=file:" + (root_ / "pa.log").string();
    const char* argv[] = {"pulseaudio",
                          "-n",
                          "-F",
                          config.c_str(),
                          "--exit-idle-time=-1",
                          "--disallow-exit",
                          "--daemonize=no",
                          "--use-pid-file=no",
                          log.c_str(),
                          nullptr};
    const char* envp[] = {home.c_str(), runtime.c_str(), "PATH=/usr/bin:/bin", nullptr};
    if (posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, const_cast<char**>(argv),
                     const_cast<char**>(envp)) != 0)
      pid_ = -1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && std::chrono::steady_clock::now() < giveUp) {
      if (Client("pactl info").status == 0) {
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

 private:
  std::string Socket() const { return (root_ / "pulse.sock").string(); }

  std::filesystem::path root_;
  pid_t pid_ = -1;
  bool ready_ = false;
};
