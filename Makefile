# The two commands of the README, and a few more. Each installs the Debian packages it lacks,
# then configures and builds through the CMake presets.
.PHONY: all run test build deps clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	scripts/run-program build/release/shell/horoscope samples build/screenshots

test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test

clean:
	rm -rf build
