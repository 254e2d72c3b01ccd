/*
 * Carries out OutputFile and its message helpers. Open writes to standard output, straight to an
 * existing non-regular target, or to a mkstemp temporary beside the target that is registered for
 * removal on interrupt. Commit flushes, closes and renames that temporary over the target; Discard
 * closes and unlinks it and frees the slot. Open calls Discard first, so one object can be opened
 * again.
 */
#include "tools/cli/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "tools/cli/interrupts.h"

namespace fs = std::filesystem;

std::string QuotedPath(const std::string& path) {
  if (path == "-") return "standard output";
  std::string quoted = "'";  // built in steps: GCC 12 warns wrongly about "'" + s + "'"
  quoted += path;
  quoted += '\'';
  return quoted;
}

std::string CannotWrite(const std::string& path, int reason) {
  return std::string("cannot write ") + (path == "-" ? "to " : "") + QuotedPath(path) + ": " +
         std::strerror(reason);
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  Discard();
  path_ = path;
  if (path == "-") {
    stream_ = stdout;
    return true;
  }
  // A device, a pipe or a socket (/dev/null, /dev/stdout, a FIFO) is
  // written straight: there is no file to replace.
  struct stat info;
  // Only an existing target that is neither a regular file nor a folder is written straight; a
  // missing path or a regular file goes through the temporary.
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    stream_ = std::fopen(path.c_str(), "wb");
    if (stream_ == nullptr) *error = CannotWrite(path, errno);
    return stream_ != nullptr;
  }
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // For target out/a.mp4 the pattern is out/.a.mp4.XXXXXX; mkstemp replaces the six X's in place,
  // so afterwards pattern holds the real name.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    *error = CannotWrite(path, errno);
    return false;
  }
  // mkstemp makes the file private; the finished file gets the mode a plain
  // fopen would have given it.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  temporary_ = pattern;
  // The slot is -1 when all slots are taken; the temporary is then not removed on interrupt, and
  // KeepOnInterrupt ignores -1 later.
  interruptSlot_ = RemoveOnInterrupt(temporary_.c_str());
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    *error = CannotWrite(path, errno);
    close(fd);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (stream_ == nullptr) return true;
  if (stream_ == stdout) {
    stream_ = nullptr;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    *error = WriteError(errno);
    return false;
  }
  FILE* stream = stream_;
  stream_ = nullptr;
  // errno is cleared so that a failed flush which sets no errno is reported as EIO.
  errno = 0;
  const bool straight = temporary_.empty();
  const bool written = std::fflush(stream) == 0 && !std::ferror(stream);
  int reason = errno ? errno : EIO;
  const bool closed = std::fclose(stream) == 0;
  if (written && !closed) reason = errno;
  if (written && closed && (straight || std::rename(temporary_.c_str(), path_.c_str()) == 0)) {
    KeepOnInterrupt(interruptSlot_);
    interruptSlot_ = -1;
    temporary_.clear();
    return true;
  }
  // Only the rename failed here, so its errno is the reason; Discard then unlinks the temporary.
  if (written && closed) reason = errno;
  *error = WriteError(reason);
  Discard();
  return false;
}

void OutputFile::Discard() {
  if (stream_ != nullptr && stream_ != stdout) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  KeepOnInterrupt(interruptSlot_);
  interruptSlot_ = -1;
}

std::string OutputFile::WriteError(int reason) const {
  return CannotWrite(path_, reason);
}

void EndIfReaderGone(int reason) {
  if (reason != EPIPE) return;
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  _exit(128 + SIGPIPE);  // in case the signal is blocked
}
