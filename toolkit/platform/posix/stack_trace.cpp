/*
 * Keeps a call stack as raw addresses and turns them into text only on request. Capture fills
 * frames_ without looking up symbols; Format later resolves each address through dladdr to a
 * module, a demangled function name and an offset.
 */
#include "toolkit/platform/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace toolkit {

StackTrace StackTrace::Capture() {
  StackTrace trace;
  // Room for 64 addresses, Capture's own included: a deeper stack loses its outermost callers.
  trace.frames_.resize(64);
  int count = backtrace(trace.frames_.data(), static_cast<int>(trace.frames_.size()));
  // The first frame is Capture itself; it tells nothing about the error.
  trace.frames_.resize(static_cast<std::size_t>(count));
  if (!trace.frames_.empty()) trace.frames_.erase(trace.frames_.begin());
  return trace;
}

namespace {

// A symbol the demangler rejects, such as a plain C function's name, comes back unchanged. The
// demangled text is allocated with malloc, hence std::free.
std::string Demangle(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

std::string BaseName(const char* path) {
  std::string name(path);
  auto slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

std::vector<std::string> StackTrace::Format() const {
  std::vector<std::string> lines;
  lines.reserve(frames_.size());
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    void* address = frames_[i];
    Dl_info info{};
    std::string where = "??";
    if (dladdr(address, &info) != 0) {
      std::string module = info.dli_fname != nullptr ? BaseName(info.dli_fname) : "??";
      if (info.dli_sname != nullptr) {
        auto offset = reinterpret_cast<std::uintptr_t>(address) -
                      reinterpret_cast<std::uintptr_t>(info.dli_saddr);
        char hex[32];
        std::snprintf(hex, sizeof hex, "+0x%zx", static_cast<std::size_t>(offset));
        where = module + "(" + Demangle(info.dli_sname) + hex + ")";
      } else {
        // Without a symbol the offset counts from the module's load base: address 0x7f0000001234
        // in a module loaded at 0x7f0000000000 gives "+0x1234".
        auto offset = reinterpret_cast<std::uintptr_t>(address) -
                      reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        char hex[32];
        std::snprintf(hex, sizeof hex, "+0x%zx", static_cast<std::size_t>(offset));
        where = module + "(" + hex + ")";
      }
    }
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "#%zu ", i);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " [%p]", address);
    lines.push_back(prefix + where + suffix);
  }
  return lines;
}

}  // namespace toolkit
