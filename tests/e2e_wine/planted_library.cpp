// A library named like Windows' accessibility library (oleacc.dll), to be left in a program's
// folder as someone else might leave it there. Whatever process loads it leaves a mark beside it:
// an empty file named after the process's executable, "<executable>.planted-library-loaded".
// It offers the functions a program takes from the real library, each failing, so that a
// program that imports them starts and goes on.

#include <windows.h>
// After <windows.h>, which it needs.
#include <unknwn.h>

#include <string>

namespace {

// The file name at the end of `path`.
std::wstring FileName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(module, path.data(), MAX_PATH);
  path.resize(length < MAX_PATH ? length : 0);
  return path;
}

void LeaveMark(HMODULE self) {
  const std::wstring library = ModulePath(self);
  const std::wstring executable = FileName(ModulePath(nullptr));
  if (library.empty() || executable.empty()) return;
  const std::wstring folder = library.substr(0, library.size() - FileName(library).size());
  const std::wstring mark = folder + executable + L".planted-library-loaded";
  HANDLE file = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LeaveMark(self);
  return TRUE;
}

__declspec(dllexport) HRESULT WINAPI AccessibleObjectFromWindow(HWND, DWORD, REFIID, void** out) {
  if (out != nullptr) *out = nullptr;
  return E_FAIL;
}

__declspec(dllexport) HRESULT WINAPI CreateStdAccessibleObject(HWND, LONG, REFIID, void** out) {
  if (out != nullptr) *out = nullptr;
  return E_FAIL;
}

__declspec(dllexport) LRESULT WINAPI LresultFromObject(REFIID, WPARAM, IUnknown*) { return E_FAIL; }

}  // extern "C"
