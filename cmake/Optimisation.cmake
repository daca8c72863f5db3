# The one place optimisation flags are set: -O2 for Release builds on every compiler of ours.
# GCC 12's -O3 warns falsely in the standard library's strings, and warnings are errors.
if(NOT MSVC)
  set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
endif()
