// The install rules and the Debian package built from them: the layout under
// a prefix (programs in bin, the archive in share/zorvenia), the package
// installed into and removed from a scratch root with dpkg (every file it put
// there is listed and goes again), the capture tool run from an unpacked
// package far from the build tree, lintian's verdict, and the same bytes
// when the package is made again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/loose_files.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

constexpr bool kHaveDemo = HAVE_DEMO;
constexpr bool kHaveCapture = HAVE_CAPTURE;
constexpr bool kHaveIcons = HAVE_ICONS;

fs::path BuildDir() {
  return std::getenv("ZORVENIA_BUILD_DIR");
}

// What an install holds, relative to its prefix.
struct Layout {
  std::vector<std::string> files;
};

Layout ExpectedLayout() {
  Layout layout;
  layout.files = {"bin/alf",
                  "bin/vantor-scene",
                  "bin/vantor-play",
                  "share/man/man1/alf.1.gz",
                  "share/man/man1/vantor-scene.1.gz",
                  "share/man/man1/vantor-play.1.gz",
                  "share/bash-completion/completions/alf",
                  "share/bash-completion/completions/vantor-scene",
                  "share/bash-completion/completions/vantor-play",
                  "share/doc/zorvenia/copyright",
                  "share/doc/zorvenia/changelog.gz"};
  if (kHaveDemo) {
    layout.files.insert(layout.files.end(), {"bin/zorvenia", "share/man/man1/zorvenia.1.gz",
                                             "share/bash-completion/completions/zorvenia",
                                             "share/applications/zorvenia.desktop",
                                             "share/metainfo/org.example.zorvenia.metainfo.xml"});
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
      if (kHaveIcons)
        layout.files.push_back(std::string("share/icons/hicolor/") + size + "x" + size +
                               "/apps/zorvenia.png");
    }
  }
  if (kHaveCapture)
    layout.files.insert(layout.files.end(),
                        {"bin/zorvenia-capture", "share/man/man1/zorvenia-capture.1.gz",
                         "share/bash-completion/completions/zorvenia-capture"});
  // Architecture-independent: beside the shared data, not the programs.
  if (kHaveDemo || kHaveCapture) layout.files.push_back("share/zorvenia/Zorvenia.alf");
  return layout;
}

void ExpectLayout(const fs::path& prefix) {
  const Layout layout = ExpectedLayout();
  for (const std::string& file : layout.files)
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefix / file))) << file;
  if (kHaveDemo || kHaveCapture) {
    EXPECT_EQ(fs::file_size(prefix / "share/zorvenia/Zorvenia.alf"),
              fs::file_size(BuildDir() / "Zorvenia.alf"));
  }
  EXPECT_FALSE(fs::exists(prefix / "lib")) << "nothing goes to lib";
}

// Every non-directory entry under `root`, as "/relative/path", leaving out
// dpkg's own database.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string path = "/" + it->path().lexically_relative(root).string();
    if (path == "/var") {
      it.disable_recursion_pending();
    } else if (!fs::is_directory(it->symlink_status())) {
      files.insert(path);
    }
  }
  return files;
}

fs::path DebianPackage() {
  std::vector<fs::path> debs;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(PACKAGE_DIR, missing)) {
    if (entry.path().extension() == ".deb") debs.push_back(entry.path());
  }
  return debs.size() == 1 ? debs[0] : fs::path();
}

TEST(InstallTest, PrefixHoldsProgramsArchiveAndLinksUnderDestdir) {
  LooseFiles scratch;
  // An absolute prefix that does not exist here: with DESTDIR everything must
  // land below the staging directory and nothing at the prefix itself.
  const std::string prefix = "/zorvenia-install-test-prefix";
  ASSERT_FALSE(fs::exists(prefix));
  const ProgramRun install = RunProgram("DESTDIR=" + ShellQuoted(scratch.Root() / "stage") +
                                        " " CMAKE_PROGRAM " --install " + ShellQuoted(BuildDir()) +
                                        " --prefix " + prefix + " 2>&1");
  ASSERT_EQ(install.status, 0) << install.output;
  EXPECT_FALSE(fs::exists(prefix));
  ExpectLayout(scratch.Root() / "stage" / prefix.substr(1));
}

class DebianPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    deb_ = DebianPackage();
    ASSERT_FALSE(deb_.empty()) << "no single .deb in " PACKAGE_DIR
                                  " (the package_build test makes it)";
  }
  // A dpkg command on the scratch root's own database; the host's is never touched.
  std::string Dpkg(const std::string& arguments) const {
    return "dpkg --root=" + ShellQuoted(root_) + " --log=/dev/null " + arguments + " 2>&1";
  }

  LooseFiles scratch_;
  const fs::path root_ = scratch_.Root() / "root";
  fs::path deb_;
};

TEST_F(DebianPackageTest, ControlNamesTheSharedLibrariesItLinks) {
  const ProgramRun depends = RunProgram("dpkg-deb --field " + ShellQuoted(deb_) + " Depends");
  ASSERT_EQ(depends.status, 0);
  // Found by dpkg-shlibdeps from the programs themselves.
  for (const char* library : {"libsdl2-2.0-0", "libopenmpt0", "libjpeg62-turbo", "libstdc++6"})
    EXPECT_NE(depends.output.find(library), std::string::npos)
        << library << " in " << depends.output;
  // The capture encodes its video in the program: the libraries are
  // dependencies, the ffmpeg program is not even a suggestion.
  if (kHaveCapture)
    for (const char* library : {"libavcodec59", "libavformat59", "libswscale6"})
      EXPECT_NE(depends.output.find(library), std::string::npos)
          << library << " in " << depends.output;
  for (const char* field : {"Depends", "Recommends", "Suggests"})
    EXPECT_EQ(
        RunProgram("dpkg-deb --field " + ShellQuoted(deb_) + " " + field).output.find("ffmpeg"),
        std::string::npos)
        << field;
  // One story: section graphics (the manual page is zorvenia(1), the desktop
  // categories Graphics), and the maintainer domain's homepage.
  EXPECT_EQ(RunProgram("dpkg-deb --field " + ShellQuoted(deb_) + " Section").output, "graphics\n");
  EXPECT_EQ(RunProgram("dpkg-deb --field " + ShellQuoted(deb_) + " Homepage").output,
            "https://zorvenia.example.org/\n");
}

// debian/ builds the same binary package as the build folder's CPack: the
// fields both name agree, and what debian/control asks to build with is
// what scripts/install-deps.sh installs (`apt-get build-dep .` needs nothing
// else).
TEST_F(DebianPackageTest, TheSourcePackageDescribesTheSameBinaryPackage) {
  const std::string control =
      ReadFile(std::string(std::getenv("ZORVENIA_SOURCE_DIR")) + "/debian/control");
  // The first "Name: value" line of debian/control (the source paragraph's).
  auto field = [&](const std::string& name) {
    const size_t at = control.find("\n" + name + ": ");
    if (at == std::string::npos) return std::string("(none)");
    const size_t start = at + name.size() + 3;
    return control.substr(start, control.find('\n', start) - start + 1);
  };
  auto debField = [&](const std::string& name) {
    return RunProgram("dpkg-deb --field " + ShellQuoted(deb_) + " " + name).output;
  };
  for (const char* name : {"Section", "Homepage", "Maintainer", "Priority"})
    EXPECT_EQ(field(name), debField(name)) << name;
  EXPECT_NE(control.find("\nDescription: " +
                         debField("Description").substr(0, debField("Description").find('\n'))),
            std::string::npos);
  EXPECT_EQ(RunProgram(
                "dpkg-parsechangelog -l " +
                ShellQuoted(std::string(std::getenv("ZORVENIA_SOURCE_DIR")) + "/debian/changelog") +
                " -SVersion")
                .output,
            debField("Version"));
  const ProgramRun builds = RunProgram("cd " + ShellQuoted(std::getenv("ZORVENIA_SOURCE_DIR")) +
                                       " && dpkg-checkbuilddeps 2>&1");
  EXPECT_EQ(builds.status, 0) << builds.output;
}

TEST_F(DebianPackageTest, LintianReportsNothingButTheOverrides) {
  // Pedantic, with information tags; the overrides (packaging/lintian-overrides)
  // say why each of theirs stays. Only a Release build carries the hardening
  // flags a package is built with.
  if (!RELEASE_BUILD) GTEST_SKIP() << "the package is made from a Release build";
  const ProgramRun lintian =
      RunProgram("lintian -I -E --pedantic " + ShellQuoted(deb_) + " 2>/dev/null");
  EXPECT_EQ(lintian.output, "");
  EXPECT_EQ(lintian.status, 0);
}

TEST_F(DebianPackageTest, MadeAgainItHasTheSameBytes) {
  // Later file times in the build tree must not reach the package: its files
  // carry the source's date.
  for (const char* built : {"Zorvenia.alf", "alf", "packaging/changelog.gz"}) {
    std::error_code ignored;
    fs::last_write_time(BuildDir() / built, fs::file_time_type::clock::now(), ignored);
  }
  const ProgramRun again =
      RunProgram(CPACK_PROGRAM " --config " + ShellQuoted(BuildDir() / "CPackConfig.cmake") +
                 " -B " + ShellQuoted(scratch_.Root() / "again") + " 2>&1");
  ASSERT_EQ(again.status, 0) << again.output;
  const fs::path second = scratch_.Root() / "again" / deb_.filename();
  ASSERT_TRUE(fs::exists(second)) << again.output;
  EXPECT_EQ(RunProgram("cmp " + ShellQuoted(deb_) + " " + ShellQuoted(second) + " 2>&1").status, 0);
}

TEST_F(DebianPackageTest, InstallsIntoARootAndRemovesEveryFileItListed) {
  if (geteuid() != 0) GTEST_SKIP() << "dpkg installs into a root only as root";
  fs::create_directories(root_ / "var/lib/dpkg/info");
  fs::create_directories(root_ / "var/lib/dpkg/updates");
  std::ofstream(root_ / "var/lib/dpkg/status");

  // Its dependencies are the host's, not the scratch root's.
  const ProgramRun install = RunProgram(Dpkg("--force-depends --install " + ShellQuoted(deb_)));
  ASSERT_EQ(install.status, 0) << install.output;
  ExpectLayout(root_ / "usr");

  const ProgramRun listing = RunProgram(Dpkg("--listfiles zorvenia"));
  ASSERT_EQ(listing.status, 0) << listing.output;
  std::set<std::string> listed;
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(root_ / line.substr(1)))) << line;
    if (!fs::is_directory(fs::symlink_status(root_ / line.substr(1)))) listed.insert(line);
  }
  EXPECT_EQ(FilesUnder(root_), listed) << "dpkg must know every file the package put in place";

  const ProgramRun remove = RunProgram(Dpkg("--remove zorvenia"));
  ASSERT_EQ(remove.status, 0) << remove.output;
  for (const std::string& file : listed)
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / file.substr(1)))) << file;
  EXPECT_TRUE(FilesUnder(root_).empty());
  EXPECT_FALSE(fs::exists(root_ / "usr")) << "emptied directories go too";
}

TEST_F(DebianPackageTest, CaptureRunsFromTheUnpackedPackageAnywhere) {
  if (!kHaveCapture) GTEST_SKIP() << "zorvenia-capture is not part of this build yet";
  const ProgramRun unpack =
      RunProgram("dpkg-deb --extract " + ShellQuoted(deb_) + " " + ShellQuoted(root_) + " 2>&1");
  ASSERT_EQ(unpack.status, 0) << unpack.output;
  // Started through its link in bin from the scratch directory, with its own
  // settings folder: the archive is found beside the real executable.
  const ProgramRun capture =
      RunProgram("XDG_CONFIG_HOME=" + ShellQuoted(scratch_.Root() / "config") + " " +
                 ShellQuoted(root_ / "usr/bin/zorvenia-capture") +
                 " --to 2 --fps 5 --size 320x240 --wav capture.wav 2>&1");
  EXPECT_EQ(capture.status, 0) << capture.output;
  EXPECT_TRUE(fs::exists(scratch_.Root() / "capture.wav"));
}

}  // namespace
