# The two commands of the README, and a few more. Each installs the Debian packages it lacks,
# then configures and builds through the CMake presets.
.PHONY: all run test build fuzz bench windows windows-test deps clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	scripts/run-program build/release/shell/horoscope samples build/screenshots

# The Linux tests, then the Windows build and its tests under Wine.
test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test
	$(MAKE) --no-print-directory windows-test

# The 64-bit Windows program, cross-built with MinGW-w64 and linked statically. The libraries it
# needs are built for Windows once, from Debian's sources, into build/windows-deps.
windows: deps
	scripts/build-windows-deps build/windows-deps
	cmake --preset windows
	cmake --build --preset windows
	@echo "The Windows program: build/windows/shell/horoscope.exe"

# Wine makes its prefix on first use, which takes longer than ctest gives a test program to list
# its tests: make it first.
windows-test: windows
	WINEPREFIX=$(CURDIR)/build/windows/wine-prefix scripts/wine-run cmd /c exit
	ctest --preset windows --parallel $$(nproc)

# Builds the fuzz targets and runs each for a bounded time; fails on any finding. The JPEG decoder
# they link is built once, instrumented like them, from Debian's sources into build/fuzz-deps.
fuzz: deps
	scripts/build-fuzz-deps build/fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run-fuzzers build/fuzz

# Builds with optimisation and prints one table of the program's figures beside the platform's
# floor and its peers, the Windows program's under Wine included; fails only when something
# cannot be measured.
bench: deps
	scripts/build-windows-deps build/windows-deps
	cmake --preset bench
	cmake --build --preset bench
	cmake --preset windows-bench
	cmake --build --preset windows-bench
	bench/run-benchmarks build/bench build/windows-bench

clean:
	rm -rf build
