#pragma once
// The real `zorvenia` run as a user runs it, for the end-to-end tests:
// - DemoFolder: a folder of its own holding a copy of the program and the
//   archive it finds beside itself, and a settings folder (XDG_CONFIG_HOME);
// - ChildProcess: a program started with changes to the environment, its
//   standard output and error going to a file, waited for up to a deadline
//   (a deadline only catches a hang; nothing here measures speed);
// - VirtualDisplay: an X server of its own (Xvfb) and xdotool on it, to see
//   the program's windows and press keys as a person would.
// Each object cleans up after itself (folder removed, processes killed).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/program_run.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// The build folder, where the programs and the archive are.
inline fs::path BuildDir() {
  const char* build = std::getenv("ZORVENIA_BUILD_DIR");
  return build ? build : ".";
}

// A scratch folder with build/zorvenia copied in (the program looks for
// Zorvenia.alf beside its own file, so a copy finds the archive placed here)
// and an empty settings folder.
class DemoFolder {
 public:
  DemoFolder() {
    std::string pattern = (fs::temp_directory_path() / "zorvenia-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::copy_file(BuildDir() / "zorvenia", Program());
    fs::create_directories(ConfigHome());
  }
  ~DemoFolder() {
    std::error_code ignored;
    fs::permissions(SettingsFolder(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  fs::path Root() const { return root_; }
  fs::path Program() const { return root_ / "zorvenia"; }
  fs::path Archive() const { return root_ / "Zorvenia.alf"; }
  fs::path ConfigHome() const { return root_ / "config"; }
  fs::path SettingsFolder() const { return ConfigHome() / "VantorII"; }
  fs::path SettingsFile() const { return SettingsFolder() / "registry"; }

  // The built archive, unchanged.
  void CopyBuiltArchive() const { fs::copy_file(BuildDir() / "Zorvenia.alf", Archive()); }

  // A settings file of these bytes (the folder made first).
  void WriteSettings(const std::string& bytes) const {
    fs::create_directories(SettingsFolder());
    WriteFile(SettingsFile(), bytes);
  }

 private:
  fs::path root_;
};

// A child process; `environment` holds "NAME=value" to set and "NAME" to
// remove, applied over this process's environment.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const fs::path& output) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool changed = false;
      for (const std::string& change : environment)
        changed = changed || change.substr(0, change.find('=')) == name;
      if (!changed) env.push_back(entry);
    }
    for (const std::string& change : environment)
      if (change.find('=') != std::string::npos) env.push_back(change);

    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // A process group of its own, so that a wrapper's children go with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (Running()) Kill();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return false;
  }
  // Waits for the end; false (and the process killed) when it was still
  // running after `seconds`.
  bool Wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Running()) {
      if (std::chrono::steady_clock::now() > deadline) {
        Kill();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ended_;
  }
  int ExitStatus() const { return exitStatus_; }  // -1 when it did not exit by itself
  int Signal() const { return signal_; }          // the signal that ended it, 0 if none

 private:
  void Kill() {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    ended_ = true;
  }

  pid_t pid_ = -1;
  bool ended_ = false;
  int exitStatus_ = -1;
  int signal_ = 0;
};

// How a run ended, for messages: "status 1", "killed by signal 11".
inline std::string Ending(const ChildProcess& process) {
  if (process.Signal()) return "killed by signal " + std::to_string(process.Signal());
  return "status " + std::to_string(process.ExitStatus());
}

// An Xvfb server on a free display number, stopped when the object goes.
class VirtualDisplay {
 public:
  static constexpr int kWidth = 1024, kHeight = 768;

  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    const char* args[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          screen.c_str(), "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    char number[16] = {};
    size_t got = 0;
    ssize_t n;
    while (pid_ > 0 && got < sizeof number - 1 &&
           (n = read(fds[0], number + got, sizeof number - 1 - got)) > 0) {
      got += static_cast<size_t>(n);
      if (std::memchr(number, '\n', got)) break;
    }
    close(fds[0]);
    if (got > 0 && std::atoi(number) >= 0 && number[0] >= '0' && number[0] <= '9')
      name_ = ":" + std::to_string(std::atoi(number));
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Ready() const { return !name_.empty(); }
  // The server is still running (a failed run may have lost it).
  bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  const std::string& Name() const { return name_; }

  // xdotool with `arguments` (already quoted for the shell) on this display.
  ProgramRun Xdotool(const std::string& arguments) const {
    return RunProgram("DISPLAY=" + name_ + " xdotool " + arguments + " 2>/dev/null");
  }

  // The shown windows of the program (SDL names their class after the
  // program's file), as ids.
  std::vector<std::string> ProgramWindows() const {
    std::istringstream lines(Xdotool("search --onlyvisible --class zorvenia").output);
    std::vector<std::string> ids;
    for (std::string id; lines >> id;) ids.push_back(id);
    return ids;
  }
  std::string WindowName(const std::string& id) const {
    std::string name = Xdotool("getwindowname " + id).output;
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  // "WIDTHxHEIGHT" of a window.
  std::string WindowSize(const std::string& id) const {
    const std::string text = Xdotool("getwindowgeometry " + id).output;
    const size_t at = text.find("Geometry: ");
    if (at == std::string::npos) return std::string();
    std::string size = text.substr(at + 10);
    return size.substr(0, size.find('\n'));
  }

  // Polls until `found` answers a non-empty id, the process ends or `seconds`
  // pass; answers the id or "".
  template <typename Find>
  std::string WaitFor(ChildProcess& process, double seconds, Find found) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (process.Running() && std::chrono::steady_clock::now() < deadline) {
      const std::string id = found();
      if (!id.empty()) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::string();
  }
  // A window of the program titled `name`.
  std::string WaitForWindow(ChildProcess& process, const std::string& name, double seconds) const {
    return WaitFor(process, seconds, [&] {
      for (const std::string& id : ProgramWindows())
        if (WindowName(id) == name) return id;
      return std::string();
    });
  }

  // Keys pressed into window `id` (given the input focus first), as xdotool names them.
  void PressKeys(const std::string& id, const std::string& keys) const {
    Xdotool("windowfocus --sync " + id + " key --delay 50 " + keys);
  }
  // The whole screen as a PNG file (ffmpeg's X11 grabber), for a look at
  // what a failed run left on the display.
  bool Screenshot(const fs::path& png) const {
    return RunProgram("ffmpeg -loglevel error -y -f x11grab -video_size " + std::to_string(kWidth) +
                      "x" + std::to_string(kHeight) + " -i " + name_ + " -frames:v 1 " +
                      ShellQuoted(png.string()) + " </dev/null 2>&1")
               .status == 0;
  }

  // A key pressed wherever the input focus is.
  void PressKey(const std::string& key) const { Xdotool("key " + key); }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace e2e
