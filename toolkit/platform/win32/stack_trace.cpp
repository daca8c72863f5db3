#include "toolkit/platform/stack_trace.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "toolkit/platform/win32/system_library.h"
#include "toolkit/platform/win32/utf16.h"

// After <windows.h>, which it needs.
#include <dbghelp.h>

namespace {

using toolkit::win32::Resolve;

// The symbol handler of the debug help library, for as long as one trace is formatted. The
// library is loaded only then, and only from the system directory. Without it, or without
// symbols in the executable, it finds nothing and the trace shows modules and offsets only.
class Symbols {
 public:
  Symbols() {
    library_ = toolkit::win32::LoadSystemLibrary(L"dbghelp.dll");
    if (library_ == nullptr) return;
    auto set_options = Resolve<decltype(&SymSetOptions)>(library_, "SymSetOptions");
    auto initialize = Resolve<decltype(&SymInitializeW)>(library_, "SymInitializeW");
    cleanup_ = Resolve<decltype(&SymCleanup)>(library_, "SymCleanup");
    from_address_ = Resolve<decltype(&SymFromAddrW)>(library_, "SymFromAddrW");
    if (set_options == nullptr || initialize == nullptr || cleanup_ == nullptr ||
        from_address_ == nullptr) {
      return;
    }
    // No error boxes of its own about missing files: this runs while an error is reported.
    set_options(SYMOPT_DEFERRED_LOADS | SYMOPT_FAIL_CRITICAL_ERRORS);
    initialized_ = initialize(GetCurrentProcess(), nullptr, TRUE) != FALSE;
  }
  ~Symbols() {
    if (initialized_) cleanup_(GetCurrentProcess());
    if (library_ != nullptr) FreeLibrary(library_);
  }
  Symbols(const Symbols&) = delete;
  Symbols& operator=(const Symbols&) = delete;

  // The name of the function holding `address` and the distance into it, if known.
  bool Find(void* address, std::string& name, std::uintptr_t& offset) const {
    if (!initialized_) return false;
    struct {
      SYMBOL_INFOW info;
      WCHAR rest_of_name[kMaxName];
    } symbol{};
    symbol.info.SizeOfStruct = sizeof(SYMBOL_INFOW);
    symbol.info.MaxNameLen = kMaxName;
    DWORD64 displacement = 0;
    if (!from_address_(GetCurrentProcess(), reinterpret_cast<std::uintptr_t>(address),
                       &displacement, &symbol.info) ||
        symbol.info.NameLen == 0) {
      return false;
    }
    name = toolkit::win32::Utf16ToUtf8(
        std::wstring_view(symbol.info.Name, std::min<ULONG>(symbol.info.NameLen, kMaxName)));
    offset = static_cast<std::uintptr_t>(displacement);
    return true;
  }

 private:
  static constexpr ULONG kMaxName = 512;

  HMODULE library_ = nullptr;
  decltype(&SymCleanup) cleanup_ = nullptr;
  decltype(&SymFromAddrW) from_address_ = nullptr;
  bool initialized_ = false;
};

// GCC's names are Itanium-mangled, which the debug help library leaves as they are.
std::string Demangle(const std::string& symbol) {
  if (!symbol.starts_with("_Z")) return symbol;
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : symbol;
}

// The file name of the module holding `address` and its load address, if a module holds it.
bool FindModule(void* address, std::string& name, std::uintptr_t& base) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module)) {
    return false;
  }
  WCHAR path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring_view file(path, std::min<DWORD>(length, MAX_PATH));
  if (std::size_t slash = file.find_last_of(L"\\/"); slash != std::wstring_view::npos) {
    file.remove_prefix(slash + 1);
  }
  name = file.empty() ? "??" : toolkit::win32::Utf16ToUtf8(file);
  base = reinterpret_cast<std::uintptr_t>(module);
  return true;
}

std::string Hex(std::uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

namespace toolkit {

StackTrace StackTrace::Capture() {
  StackTrace trace;
  // Older systems refuse more than 62 frames in one call.
  trace.frames_.resize(62);
  // The first frame is Capture itself; it tells nothing about the error.
  const USHORT count = CaptureStackBackTrace(1, static_cast<DWORD>(trace.frames_.size()),
                                             trace.frames_.data(), nullptr);
  trace.frames_.resize(count);
  // Wine reports a null frame after the thread's start, and garbage after that.
  trace.frames_.erase(std::find(trace.frames_.begin(), trace.frames_.end(), nullptr),
                      trace.frames_.end());
  return trace;
}

std::vector<std::string> StackTrace::Format() const {
  std::vector<std::string> lines;
  if (frames_.empty()) return lines;
  lines.reserve(frames_.size());
  const Symbols symbols;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    void* address = frames_[i];
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    std::string where = "??";
    std::string module;
    std::uintptr_t base = 0;
    if (FindModule(address, module, base)) {
      std::string function;
      std::uintptr_t offset = 0;
      if (symbols.Find(address, function, offset)) {
        where = module + "(" + Demangle(function) + "+" + Hex(offset) + ")";
      } else {
        where = module + "(+" + Hex(value - base) + ")";
      }
    }
    lines.push_back("#" + std::to_string(i) + " " + where + " [" + Hex(value) + "]");
  }
  return lines;
}

}  // namespace toolkit
