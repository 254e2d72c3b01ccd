#pragma once
// A file a tool writes, there whole or not at all: the bytes go to a
// temporary file beside the target (".NAME.XXXXXX" in the same folder, so
// the rename stays on one file system), which replaces the target only when
// complete. A write that fails, a tool that stops, an interrupt that ends
// the process (ExitOnInterrupt): the temporary goes, and whatever stood at
// the target before stays. "-" is standard output, and a target that is no
// regular file (/dev/null, a FIFO) is written straight.
#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Discard(); }

  // Starts writing `path`. False with "cannot write 'PATH': REASON" in
  // `error` when its folder takes no new file.
  bool Open(const std::string& path, std::string* error);

  // Where the bytes go until Commit; null when not open.
  FILE* stream() const { return stream_; }
  bool toStandardOutput() const { return stream_ == stdout; }
  const std::string& path() const { return path_; }
  // The temporary's own path, for a writer that opens it by name (libav);
  // empty for standard output.
  const std::string& temporary() const { return temporary_; }

  // Flushes and closes the temporary and renames it over the target (for
  // standard output: flushes it). False with the reason; the temporary is
  // gone then.
  bool Commit(std::string* error);

  // Closes and removes the temporary; standard output is left as it is.
  void Discard();

  // "cannot write 'PATH': REASON" ("cannot write to standard output: REASON")
  // for the errno value `reason`.
  std::string WriteError(int reason) const;

 private:
  std::string path_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  int interruptSlot_ = -1;
};

// `path` as messages name it: 'PATH' in quotes; "-" is standard output.
std::string QuotedPath(const std::string& path);

// "cannot write 'PATH': REASON", or "cannot write to standard output: REASON"
// for "-", with the system's text for the errno value `reason`.
std::string CannotWrite(const std::string& path, int reason);

// A write to standard output failed with `reason`: when that is EPIPE (the
// reader has gone, SIGPIPE ignored), the process ends at once, quietly, as
// the signal would have ended it (a shell sees 141). Else returns.
void EndIfReaderGone(int reason);
