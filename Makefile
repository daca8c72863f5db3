# The two commands of the README, and a few more. Each installs the Debian packages it lacks,
# then configures and builds through the CMake presets.
.PHONY: all run test test-unstable check format tidy build deb fuzz fuzz-coverage bench \
  host-tools windows windows-package windows-test screenshots deps clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	scripts/run-program build/release/shell/horoscope samples build/screenshots

# The layout of every C++ file, the Linux tests and clang-tidy over the sources they build, then
# the Windows build, clang-tidy over the sources only it builds, the Windows package and their
# tests under Wine, then the Debian package built and checked with Debian's tools for Debian 12 and
# Debian 13 (make deb) and, beside them (their time goes mostly to installing packages, which
# overlaps well), make deps and make check from a fresh clone in a clean root of each supported
# stable release other than the machine's own; then the ordinary CMake build (GCC, Release at -O3,
# no presets) that must build without a warning, and there the tests that only a build without
# sanitizers can run (the allocator's give-back after a load) and the failing loads on the C
# library's allocator.
test: deps
	scripts/check-format
	cmake --preset test
	cmake --build --preset test
	ctest --preset test
	scripts/run-tidy build/test
	$(MAKE) --no-print-directory windows
	scripts/run-tidy --except build/test build/windows
	$(MAKE) --no-print-directory windows-test
	( for release in bookworm trixie; do \
	    [ "$$release" = "$$(scripts/debian-release codename)" ] || \
	      scripts/check-in-root "$$release" || exit 1; \
	  done ) & roots=$$!; \
	scripts/build-deb bookworm && scripts/build-deb trixie; packages=$$?; \
	wait $$roots && [ $$packages -eq 0 ]
	scripts/plain-build build/plain-gcc-release -DCMAKE_BUILD_TYPE=Release
	ctest --test-dir build/plain-gcc-release -R '^(FreedMemory|LoadFaultTest)\.' --no-tests=error --output-on-failure

# make deps and make check from a fresh clone in a clean root of Debian unstable, which changes
# every day and so is not part of make test; prints the versions that decide the outcome beside
# this machine's, and on failure what failed.
test-unstable:
	scripts/check-in-root unstable

# The quick loop while working on the code: the layout check, then the unit tests and the
# conformance suite in-process on the headless backend, and, where a virtual display can start,
# the GTK program's end-to-end tests but the long soak. No root, no Wine; the packages it needs
# are those of make deps.
check:
	scripts/check-format
	cmake --preset test
	cmake --build --preset test
	if scripts/with-display --available; then preset=check; else \
	  echo "No virtual display can start here: the end-to-end tests are left out"; \
	  preset=check-headless; fi; \
	ctest --preset $$preset --parallel $$(nproc)

# Lays out every C++ file as .clang-format says.
format:
	scripts/check-format --fix

# clang-tidy over the sources the test preset builds, with the checks of .clang-tidy, then, once
# make windows has configured the Windows build, over the sources only that one builds.
tidy:
	cmake --preset test
	scripts/run-tidy build/test
	if [ -f build/windows/compile_commands.json ]; then \
	  scripts/run-tidy --except build/test build/windows; \
	else echo "No Windows build yet (make windows): its own sources are left out"; fi

# What the Windows build runs on the build machine: the layout description converter and the
# end-to-end driver.
host-tools: deps
	cmake --preset host-tools
	cmake --build --preset host-tools

# The 64-bit Windows program, cross-built with MinGW-w64 and linked statically. The libraries it
# needs are built for Windows once, from Debian's sources, into build/windows-deps.
windows: host-tools
	scripts/build-windows-deps build/windows-deps
	cmake --preset windows
	cmake --build --preset windows
	@echo "The Windows program: build/windows/shell/horoscope.exe"

# The Windows package in build/windows-package/, from the program above: a zip of the program with
# its pictures, and a per-user installer made with NSIS, both signed with osslsigncode (with the
# key and certificate that HOROSCOPE_SIGNING_KEY and HOROSCOPE_SIGNING_CERTIFICATE name, else a
# throwaway self-signed certificate made in build/windows-signing).
windows-package: windows
	scripts/build-windows-package build/windows build/windows-package

# The Windows tests, the package's among them. Wine makes its prefix on first use, which takes
# longer than ctest gives a test program to list its tests: make it first.
windows-test: windows-package
	WINEPREFIX=$(CURDIR)/build/windows/wine-prefix scripts/wine-run cmd /c exit
	ctest --preset windows --parallel $$(nproc)

# The README's pictures of the window after ОК with the Dragon, doc/screenshots/linux.png and
# windows.png: the two programs above, each on a virtual display (the Windows one under Wine),
# driven and saved by the end-to-end driver of the host tools. They are made again here rather
# than compared in a test: how text is drawn follows the fonts and libraries installed.
screenshots: build windows
	scripts/make-screenshots build/host-tools/tests/e2e/horoscope_e2e_test \
	  build/release/shell/horoscope build/windows/shell/horoscope.exe samples \
	  build/readme-screenshots doc/screenshots

# The Debian source and binary packages for one Debian release, RELEASE (bookworm, trixie or
# unstable; the machine's own by default), in build/deb/RELEASE/: an upstream tarball made with
# git archive of the commit (a snapshot version for a commit after the last release), built with
# sbuild in an unshare chroot of that release that has only the Build-Depends (its unit tests run
# unless DEB_BUILD_OPTIONS has nocheck), for the machine's own release built twice to show it is
# reproducible, then in that release's roots with its own tools: its build log checked for
# hardening with blhc, checked with lintian (pedantic, info and experimental tags), appstreamcli
# and desktop-file-validate, tested installed with autopkgtest (debian/tests: started from its
# menu entry on a virtual display and driven by the end-to-end driver) and with piuparts
# (install, removal and purge leave nothing behind). The chroot's tarball is made once with
# mmdebstrap, in build/deb/RELEASE-amd64.tar.zst.
deb: deps
	scripts/build-deb $(RELEASE)

# Builds the fuzz targets and runs each for a bounded time; fails on any finding. The JPEG decoder
# they link is built once, instrumented like them, from Debian's sources into build/fuzz-deps.
fuzz: deps
	scripts/build-fuzz-deps build/fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run-fuzzers build/fuzz

# What of the decoder's source the picture fuzzer's inputs reach, file by file: the inputs that
# make fuzz kept, replayed through a build whose decoder also counts its lines, regions and
# branches (its own copy, in build/fuzz-coverage-deps).
fuzz-coverage: deps
	scripts/build-fuzz-deps build/fuzz-coverage-deps --source-coverage
	cmake --preset fuzz-coverage
	cmake --build --preset fuzz-coverage
	fuzz/report-decoder-coverage build/fuzz-coverage build/fuzz

# Builds with optimisation and prints one table of the program's figures beside the platform's
# floor and its peers, the Windows program's under Wine included; fails only when something
# cannot be measured.
bench: host-tools
	scripts/build-windows-deps build/windows-deps
	cmake --preset bench
	cmake --build --preset bench
	cmake --preset windows-bench
	cmake --build --preset windows-bench
	bench/run-benchmarks build/bench build/windows-bench

clean:
	rm -rf build
