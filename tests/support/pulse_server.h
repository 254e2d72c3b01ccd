#pragma once
// A sound server of the test's own that speaks PulseAudio's protocol, with a
// null sink ("testsink", 44.1 kHz stereo) whose monitor can be recorded:
// - PulseAudio itself;
// - PipeWire as current desktops run it: pipewire, wireplumber and
//   pipewire-pulse on a session bus of their own (dbus-daemon). The always-
//   present dummy sink of pipewire-pulse is unloaded, so that removing the
//   test's sink leaves no sink at all, as on the PulseAudio server.
// Everything lives in a fresh folder (sockets, runtime and home folders, logs),
// so that tests running side by side never meet, and works as root. The
// processes are ended by their PIDs and the folder removed when the object goes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"

class PulseServer {
 public:
  enum class Kind { PulseAudio, PipeWire };

  explicit PulseServer(Kind kind = Kind::PulseAudio) : kind_(kind) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorvenia-pulse-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    std::filesystem::create_directories(Runtime());
    chmod(Runtime().c_str(), 0700);
    std::ofstream(root_ / "pa.conf")
        << "load-module module-null-sink sink_name=testsink rate=44100 channels=2\n"
        << "load-module module-native-protocol-unix socket=" << Socket() << " auth-anonymous=1\n"
        << "set-default-sink testsink\n";
    if (Installed(kind)) Start();
  }
  ~PulseServer() {
    Stop();
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // "PulseAudio" or "PipeWire", for test names and messages.
  static const char* Name(Kind kind) {
    return kind == Kind::PulseAudio ? "PulseAudio" : "PipeWire";
  }
  // The programs the kind needs, for a skip when one is missing.
  static bool Installed(Kind kind) {
    const std::string programs = kind == Kind::PulseAudio
                                     ? "pulseaudio pactl"
                                     : "pipewire wireplumber pipewire-pulse dbus-daemon pactl";
    return RunProgram("for p in " + programs + "; do command -v $p || exit 1; done >/dev/null 2>&1")
               .status == 0;
  }

  // True once the server answers with its sink (never when its programs are missing) (waits
  // generously: a loaded machine is slow).
  bool Ready() { return ready_; }
  // The value for PULSE_SERVER.
  std::string Address() const { return "unix:" + Socket(); }
  // Where the servers' own logs are, for messages.
  std::string Logs() const { return root_.string(); }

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

  // What the server says of the one stream playing on it, in ms. Its whole
  // latency (buffer and sink) is the top of a few readings, as the buffer
  // saws between top-ups; 0 where the server does not report it (PipeWire).
  // Its period, the part of the buffer the server takes at once: the sink's
  // configured latency on PulseAudio, the node's latency on PipeWire.
  double StreamLatencyMs(int samples = 20) const {
    double top = 0;
    for (int i = 0; i < samples; ++i) {
      const std::string text = Client("pactl list sink-inputs").output;
      top = std::max(top,
                     (Number(text, "Buffer Latency: ") + Number(text, "Sink Latency: ")) / 1000.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return top;
  }
  double StreamPeriodMs() const {
    if (kind_ == Kind::PulseAudio)
      return Number(Client("pactl list sinks").output, "usec, configured ") / 1000.0;
    const std::string text = Client("pactl list sink-inputs").output;
    const size_t at = text.find("node.latency = \"");
    if (at == std::string::npos) return 0;
    const char* fraction = text.c_str() + at + 16;
    char* slash = nullptr;
    const double frames = std::strtod(fraction, &slash);
    const double rate = *slash == '/' ? std::atof(slash + 1) : 0;
    return rate > 0 ? 1000.0 * frames / rate : 0;
  }

  // Ends the server (as a crash would) and starts it again on the same socket.
  void Stop() {
    for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid) {
      kill(*pid, SIGKILL);
      waitpid(*pid, nullptr, 0);
    }
    pids_.clear();
    ready_ = false;
  }
  void Start() {
    environment_.clear();
    std::error_code ignored;
    std::filesystem::remove(Socket(), ignored);
    if (kind_ == Kind::PulseAudio) {
      const std::string config = (root_ / "pa.conf").string();
      Spawn({"pulseaudio", "-n", "-F", config, "--exit-idle-time=-1", "--disallow-exit",
             "--daemonize=no", "--use-pid-file=no",
             "--log-target=file:" + (root_ / "pa.log").string()},
            "pulseaudio-stdout.log");
      ready_ = Answers(std::chrono::seconds(30));
      return;
    }
    // The bus first, then the graph, its session manager and its PulseAudio service.
    const std::string bus = "unix:path=" + (root_ / "bus").string();
    std::filesystem::remove(root_ / "bus", ignored);
    Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}, "dbus.log");
    if (!WaitForFile(root_ / "bus")) return;
    environment_ = {"DBUS_SESSION_BUS_ADDRESS=" + bus};
    // A killed graph leaves its socket behind.
    std::filesystem::remove(Runtime() / "pipewire-0", ignored);
    std::filesystem::remove(Runtime() / "pipewire-0.lock", ignored);
    Spawn({"pipewire"}, "pipewire.log");
    if (!WaitForFile(Runtime() / "pipewire-0")) return;
    Spawn({"wireplumber"}, "wireplumber.log");
    Spawn({"pipewire-pulse"}, "pipewire-pulse.log");
    if (!Answers(std::chrono::seconds(30))) return;
    Client("pactl unload-module module-always-sink");
    if (!AddSink("testsink")) return;
    // The default sink is kept by the session manager, which may still be starting.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(ready_ = Client("pactl set-default-sink testsink").status == 0) &&
           std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

 private:
  std::filesystem::path Runtime() const { return root_ / "rt"; }
  std::string Socket() const {
    return kind_ == Kind::PulseAudio ? (root_ / "pulse.sock").string()
                                     : (Runtime() / "pulse" / "native").string();
  }

  // The number after `label` in pactl's text, 0 when absent.
  static double Number(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atof(text.c_str() + at + label.size());
  }

  // Starts a server process in the folder's runtime and home, its output to `log`.
  void Spawn(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<std::string> env = {"HOME=" + Runtime().string(),
                                    "XDG_RUNTIME_DIR=" + Runtime().string(), "PATH=/usr/bin:/bin"};
    env.insert(env.end(), environment_.begin(), environment_.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string logPath = (root_ / log).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0)
      pids_.push_back(pid);
    posix_spawn_file_actions_destroy(&actions);
  }
  static bool WaitForFile(const std::filesystem::path& path) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(path)) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  bool Answers(std::chrono::seconds wait) const {
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (!pids_.empty() && std::chrono::steady_clock::now() < giveUp) {
      if (Client("pactl info").status == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  Kind kind_;
  std::filesystem::path root_;
  std::vector<std::string> environment_;  // for the processes after the bus
  std::vector<pid_t> pids_;               // in the order started
  bool ready_ = false;
};
