#pragma once

// The body of every fuzz target's LLVMFuzzerTestOneInput: runs one input through its entry and
// turns an exception that escapes it into a crash that names the exception, so that libFuzzer
// keeps the input as a finding.

#include <cxxabi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <typeinfo>

namespace toolkit::fuzzing {

inline void ReportEscaped(const std::type_info& type, const char* what) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::fprintf(stderr, "\nFINDING: an unexpected %s escaped: %s\n",
               status == 0 && name ? name.get() : type.name(), what);
}

inline int RunOneInput(void (*entry)(std::span<const std::uint8_t>), const std::uint8_t* data,
                       std::size_t size) {
  try {
    entry({data, size});
  } catch (const std::exception& error) {
    ReportEscaped(typeid(error), error.what());
    std::abort();
  } catch (...) {
    std::fprintf(stderr, "\nFINDING: an exception of no std::exception type escaped\n");
    std::abort();
  }
  return 0;
}

}  // namespace toolkit::fuzzing
