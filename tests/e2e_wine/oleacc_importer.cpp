// A program that imports Windows' accessibility library, as any program linked with it does:
// started from a folder that holds a library of that name, it shows whether Wine takes that
// library. It asks the library for one object and exits.

#include <windows.h>
// After <windows.h>, which they need.
#include <ole2.h>
#include <oleacc.h>

int main() {
  IAccessible* object = nullptr;
  if (SUCCEEDED(CreateStdAccessibleObject(GetDesktopWindow(), OBJID_CLIENT, IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) &&
      object != nullptr) {
    object->Release();
  }
  return 0;
}
