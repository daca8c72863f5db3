// Does nothing, but imports oleacc.dll, which Windows looks for in the program's folder first.
#include <windows.h>
// After <windows.h>, which it needs.
#include <oleacc.h>

int main() { return GetRoleTextW(ROLE_SYSTEM_CLIENT, nullptr, 0) == 0 ? 1 : 0; }
