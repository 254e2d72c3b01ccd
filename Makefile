# Front end for the CMake build. `make run` and `make test` are the two
# commands a newcomer needs; both install the Debian packages first, each
# only the lists its purpose needs (scripts/install-deps.sh): DEPS says which,
# set per target below and passed down to the set-up every target shares.

BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR     ?= build-fuzz
PACKAGE_DIR  ?= build-package
WEB_DIR      ?= build-web
WEB_PORT     ?= 8026
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
JOBS         ?= 2
CMAKE_FLAGS  ?=
DEPS         ?= run

.PHONY: all deps configure build test test-sanitize fuzz bench run capture package clean format format-check soak web serve-web

all: build

run: DEPS = run
capture: DEPS = run capture
test format-check: DEPS = run test web
test-sanitize soak: DEPS = run test
fuzz: DEPS = run fuzz
package: DEPS = run package
bench: DEPS = run bench web
web serve-web: DEPS = run web

deps:
	@bash scripts/install-deps.sh $(DEPS)

# Configured every time: packages a later target installed (GoogleTest after
# `make run`, scdoc for `make package`) join the build then.
configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: format-check build web
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

$(SANITIZE_DIR)/build.ninja:
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize $(CMAKE_FLAGS)

test-sanitize: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

$(FUZZ_DIR)/build.ninja:
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Fuzz $(CMAKE_FLAGS)

# libFuzzer targets (fuzz/), each run for FUZZ_SECONDS; FUZZ_TARGETS picks some.
# The normal build comes first: its content archive gives seeds.
fuzz: build $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@bash fuzz/run.sh $(BUILD_DIR) $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# 50 starts of the real zorvenia under Xvfb, each ended with Esc at another
# moment (tests/e2e/soak.sh); slow, so not part of make test.
soak: build
	@bash tests/e2e/soak.sh $(BUILD_DIR)

bench: build web
	@bash scripts/run-benches.sh $(BUILD_DIR)

# The show in a web browser: $(WEB_DIR)/site/ (page, program, content archive),
# built with Debian's emscripten after the desktop build, which makes the
# archive. The third-party libraries build once into $(WEB_DIR) and stay.
# Debian's node may need NODE_PATH for emscripten's link step; EMSDK_PYTHON
# keeps em++ on Debian's Python.
WEB_ENV = NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
web: build
	$(WEB_ENV) cmake -S web -B $(WEB_DIR) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
	  -DZORVENIA_ARCHIVE=$(CURDIR)/$(BUILD_DIR)/Zorvenia.alf
	$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

# Serves the site on 127.0.0.1 (any static server does: no special headers).
serve-web: web
	@echo "The show: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_DIR)/site $(WEB_PORT)

# Plays the show in a window; with no display it captures the show to a video instead.
run: build
	@bash scripts/run.sh $(BUILD_DIR)

# The Debian package, $(PACKAGE_DIR)/zorvenia_<version>_<arch>.deb (CPack,
# cmake/ZorveniaPackage.cmake), from a build of its own without the tests and
# benchmarks (BUILD_TESTING=OFF). dpkg-buildpackage -us -uc makes the same
# package from debian/, with its source and debug-symbol packages.
package: deps
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_DIR) -j $(JOBS) --target package

# Renders the whole show to build/zorvenia.mp4 (1280x960, 60 fps), headless.
capture: build
	@bash scripts/capture.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(PACKAGE_DIR)

# Every tracked C++ file rewritten as .clang-format says; format-check (part of
# make test) fails on any file that differs.
format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

format-check: deps
	@bash scripts/check-format.sh
