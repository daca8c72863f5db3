/*
 * Reads a process's running totals from the text files under /proc. CPU time comes from the
 * process's stat file, while threads and context switches are gathered by walking its task
 * directory. Each call is a snapshot, so a figure for an interval is the difference of two
 * readings.
 */
#include "bench/process_usage.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

// A file that cannot be opened gives an empty string, so callers notice failure by the text they
// miss.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProcessUsage ReadProcessUsage(pid_t pid) {
  ProcessUsage usage;
  std::string base = "/proc/" + std::to_string(pid);
  // utime and stime are the 14th and 15th fields; the name (2nd) may hold spaces.
  std::string stat = ReadFile(base + "/stat");
  // The last ')' ends the name even when the name itself contains one, as in "7 (a) b) S 1".
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos) throw std::runtime_error("cannot read " + base + "/stat");
  // Skipping ") " makes the first token field 3, where the loop starts counting.
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // Clock ticks to milliseconds: at 100 ticks a second, 250 ticks give 2500 ms.
  usage.cpu_ms =
      static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  DIR* tasks = opendir((base + "/task").c_str());
  if (tasks == nullptr) throw std::runtime_error("cannot list " + base + "/task");
  while (dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    ++usage.threads;
    std::istringstream status(ReadFile(base + "/task/" + task->d_name + "/status"));
    std::string line;
    while (std::getline(status, line)) {
      // Matching only at position 0 keeps "nonvoluntary..." from also passing as "voluntary...".
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        usage.wakeups += std::stoll(line.substr(line.find(':') + 1));
      }
    }
  }
  closedir(tasks);
  return usage;
}

long StatusKb(pid_t pid, const char* name) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    // The colon must follow directly, so "VmS" does not match "VmStk:".
    if (line.rfind(name, 0) == 0 && line[std::string(name).size()] == ':') {
      return std::stol(line.substr(line.find(':') + 1));
    }
  }
  throw std::runtime_error(std::string("no ") + name + " in /proc/<pid>/status");
}

}  // namespace bench
