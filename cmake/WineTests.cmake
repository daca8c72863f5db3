# Tests of a Windows build run under Wine, through CMAKE_CROSSCOMPILING_EMULATOR (scripts/wine-run
# unless given), in a Wine prefix of the build tree's own. wine-run makes the prefix on first use,
# one caller at a time, so tests started in parallel do not race to make it.
#
# ctest lists the tests of each program by running it (PRE_TEST discovery: the emulator is not
# needed at build time); the first listing also makes the prefix.
set(HOROSCOPE_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-run")
endif()
set(HOROSCOPE_WINE env "WINEPREFIX=${HOROSCOPE_WINEPREFIX}" ${CMAKE_CROSSCOMPILING_EMULATOR})
# Test programs made from here on run through this.
set(CMAKE_CROSSCOMPILING_EMULATOR ${HOROSCOPE_WINE})
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
