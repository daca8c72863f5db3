#include "toolkit/platform/process_environment.h"

#include <memory>

#include "toolkit/platform/win32/utf16.h"
#include "toolkit/platform/win32/windows_api.h"

// After <windows.h>, which it needs.
#include <shellapi.h>

namespace toolkit {

namespace {

// The executable's full path; empty if Windows cannot tell.
std::wstring ModuleFileName() {
  // Paths may be longer than MAX_PATH; grow until the name fits.
  std::wstring path(MAX_PATH, L'\0');
  while (path.size() <= 32768) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
  return {};
}

struct LocalFreeDeleter {
  void operator()(LPWSTR* block) const { LocalFree(block); }
};

// The arguments after the program name, taken from the wide command line: argv of main holds
// them in the ANSI code page, which cannot represent every name.
std::optional<std::vector<std::string>> WideArguments() {
  int count = 0;
  std::unique_ptr<LPWSTR, LocalFreeDeleter> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!argv) return std::nullopt;
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::Utf16ToUtf8(argv.get()[i]));
  return arguments;
}

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  const std::wstring wide_name = win32::Utf8ToUtf16(name);
  std::wstring value(256, L'\0');
  while (true) {
    // An empty value also returns 0; only the error code tells it from a missing variable.
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      return win32::Utf16ToUtf8(value);
    }
    // Too small: length is the size needed, terminating NUL included.
    value.resize(length);
  }
}

}  // namespace

ProcessEnvironment ProcessEnvironment::Current(int argc, char** argv) {
  ProcessEnvironment environment;
  const std::wstring path = ModuleFileName();
  if (!path.empty()) {
    environment.executable_name = FileNameWithoutExtension(win32::Utf16ToUtf8(path));
  } else if (argc > 0 && argv[0] != nullptr) {
    environment.executable_name = FileNameWithoutExtension(argv[0]);
  }
  if (std::optional<std::vector<std::string>> arguments = WideArguments()) {
    environment.arguments = std::move(*arguments);
  } else {
    for (int i = 1; i < argc; ++i) environment.arguments.emplace_back(argv[i]);
  }
  environment.variable = &EnvironmentVariable;
  return environment;
}

}  // namespace toolkit
