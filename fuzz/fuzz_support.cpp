#include "fuzz/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/archive/archive.h"
#include "engine/core/report_presenter.h"
#include "engine/engine_init.h"
#include "tests/archive/alf_bytes.h"

namespace {

// The error dialog answers Exit program, a warning's Ignore.
int AnswerWithoutDialog(vantor::ReportDialogId dialog, const vantor::ReportFields&) {
  return dialog == vantor::WarningReportDialog ? 1 : 0;
}

// EndProcess returns here, so code after an EndProcess call keeps running.
void GoOn(int) {}

// One memory file for the whole run, rewritten for each input.
int ArchiveFd() {
  // The static is initialised on the first call only, so every input reuses one descriptor.
  static const int fd = memfd_create("fuzz.alf", 0);
  FuzzCheck(fd >= 0, "memfd_create failed");
  return fd;
}

}  // namespace

void FuzzEngineSetUp() {
  PresentReport = AnswerWithoutDialog;
  EndProcess = GoOn;
  InitEngineFiles();
}

// Splits the input at each "\n@@name\n" marker. For example, "abc\n@@x.lwo\ndef" with firstName
// "a" gives {"a", "abc"} and {"x.lwo", "def"}.
std::vector<NamedFile> SplitFiles(const uint8_t* data, size_t size, const char* firstName) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kMarker = "\n@@";
  std::vector<NamedFile> files;
  std::string name = firstName;
  size_t start = 0;
  for (;;) {
    const size_t marker = input.find(kMarker, start);
    files.push_back(
        {name, input.substr(start, marker == std::string_view::npos ? marker : marker - start)});
    if (marker == std::string_view::npos) break;
    const size_t nameStart = marker + kMarker.size();
    // A name with no newline after it runs to the end of the input, and the last piece is then
    // empty.
    const size_t nameEnd = std::min(input.find('\n', nameStart), input.size());
    name = std::string(input.substr(nameStart, std::min<size_t>(nameEnd - nameStart, 243)));
    start = nameEnd < input.size() ? nameEnd + 1 : input.size();
  }
  return files;
}

int MountArchiveBytes(std::string_view bytes) {
  const int fd = ArchiveFd();
  FuzzCheck(
      ftruncate(fd, 0) == 0 && pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()),
      "writing the memory archive failed");
  // Any archive from the previous input is unmounted before the new one is mounted.
  ArchiveUnmount();
  // The archive is opened by path through the process's own descriptor table.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return ArchiveMount(path.c_str());
}

int MountFiles(const std::vector<NamedFile>& files) {
  AlfBytes archive;
  for (const NamedFile& file : files) archive.Add(file.name, std::string(file.bytes));
  return MountArchiveBytes(archive.Bytes());
}

void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz check failed: %s\n", what);
  // Aborting turns a failed check into a crash that the fuzzer records.
  abort();
}
