#pragma once

#include <sys/types.h>

namespace bench {

// What a process has used so far, from /proc.
struct ProcessUsage {
  double cpu_ms = 0;
  // Context switches of all its threads: a thread that sleeps in poll and wakes up counts one.
  long long wakeups = 0;
  int threads = 0;
};

ProcessUsage ReadProcessUsage(pid_t pid);

// A figure in kB of /proc/PID/status, such as "VmRSS" or "VmHWM".
long StatusKb(pid_t pid, const char* name);

}  // namespace bench
