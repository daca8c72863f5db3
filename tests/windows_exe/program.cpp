// Does nothing: the executable that the checks of tools/check_windows_exe.py are shown faults in,
// through the resources it carries.
int main() { return 0; }
