// The debug log, whatever its name leads to: each handled error still shows its box at once, and
// the log receives what it can take. A log that held the program up would hang this test, which
// its time limit then fails.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testkit/temp_dir.h"
#include "testkit/test_form.h"
#include "toolkit/exception.h"

#ifdef _WIN32
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/platform/win32/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace toolkit::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the log's name leads to: the text there before the errors, and a way to collect what is
// there after them.
struct LogTarget {
  std::string path;
  std::string before;
  std::function<std::string()> received;
};

LogTarget FileTarget(const fs::path& path, const std::string& before) {
  if (!before.empty()) std::ofstream(path, std::ios::binary) << before;
  return {path.string(), before, [path] { return fs::exists(path) ? ReadWholeFile(path) : ""; }};
}

// The log named as the test's directory itself, which cannot be written as a file.
LogTarget DirectoryTarget(const fs::path& dir) { return {dir.string(), "", {}}; }

#ifndef _WIN32
// A descriptor closed when the last copy of it goes.
using SharedFd = std::shared_ptr<int>;
SharedFd Own(int fd) {
  return SharedFd(new int(fd), [](int* p) {
    if (*p >= 0) close(*p);
    delete p;
  });
}

std::string ReadAvailable(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(count));
  return text;
}

fs::path MakeFifo(const fs::path& dir) {
  fs::path fifo = dir / "log.fifo";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  return fifo;
}

// Whoever opens the FIFO afterwards finds nothing: nothing was left in it.
LogTarget FifoWithoutReader(const fs::path& dir) {
  fs::path fifo = MakeFifo(dir);
  return {fifo.string(), "", [fifo] {
            SharedFd reader = Own(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
            return ReadAvailable(*reader);
          }};
}

// A reader that reads once the errors are shown; the pipe holds the lines meanwhile.
LogTarget FifoBeingRead(const fs::path& dir) {
  fs::path fifo = MakeFifo(dir);
  SharedFd reader = Own(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  return {fifo.string(), "", [reader] { return ReadAvailable(*reader); }};
}

// A reader that has stopped reading, with the pipe full.
LogTarget FullFifo(const fs::path& dir) {
  fs::path fifo = MakeFifo(dir);
  SharedFd reader = Own(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  SharedFd filler = Own(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
  std::string filled;
  const std::string chunk(4096, 'x');
  ssize_t count;
  while ((count = write(*filler, chunk.data(), chunk.size())) > 0)
    filled.append(chunk, 0, std::size_t(count));
  EXPECT_EQ(errno, EAGAIN);
  return {fifo.string(), filled, [reader, filler] { return ReadAvailable(*reader); }};
}
#else
std::wstring PipeName(const fs::path& dir) { return L"\\\\.\\pipe\\" + dir.filename().wstring(); }

struct PipeServer {
  std::vector<HANDLE> instances;
  ~PipeServer() {
    for (HANDLE instance : instances) CloseHandle(instance);
  }
};

std::shared_ptr<PipeServer> CreateInstances(const std::wstring& name, int count, DWORD buffer) {
  auto server = std::make_shared<PipeServer>();
  for (int i = 0; i < count; ++i) {
    HANDLE instance = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                       DWORD(count), buffer, buffer, 0, nullptr);
    EXPECT_NE(instance, INVALID_HANDLE_VALUE);
    server->instances.push_back(instance);
  }
  return server;
}

std::string Utf8(const std::wstring& name) { return win32::Utf16ToUtf8(name); }

// Two instances, each read by a thread of its own from its client's connection to its end;
// collecting connects as a client to each instance no error reached, which ends its reader.
LogTarget PipeBeingRead(const fs::path& dir) {
  std::wstring name = PipeName(dir);
  auto server = CreateInstances(name, 2, 4096);
  auto texts = std::make_shared<std::vector<std::string> >(server->instances.size());
  auto readers = std::make_shared<std::vector<std::thread> >();
  for (std::size_t i = 0; i < server->instances.size(); ++i) {
    readers->emplace_back([server, texts, i] {
      HANDLE instance = server->instances[i];
      if (!ConnectNamedPipe(instance, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
      char buffer[4096];
      DWORD count = 0;
      while (::ReadFile(instance, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        (*texts)[i].append(buffer, count);
      }
    });
  }
  return {Utf8(name), "", [name, server, texts, readers] {
            for (std::size_t i = 0; i < server->instances.size(); ++i) {
              HANDLE client =
                  CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
              if (client != INVALID_HANDLE_VALUE) CloseHandle(client);
            }
            for (std::thread& reader : *readers) reader.join();
            return (*texts)[0] + (*texts)[1];
          }};
}

// One instance with no buffer that no one reads: the first error's write waits for a reader
// that never comes, and the later ones find the instance busy.
LogTarget PipeWithoutReader(const fs::path& dir) {
  std::wstring name = PipeName(dir);
  auto server = CreateInstances(name, 1, 0);
  return {Utf8(name), "", [server] { return std::string(); }};
}

// One instance that another client holds: opening it fails at once.
LogTarget BusyPipe(const fs::path& dir) {
  std::wstring name = PipeName(dir);
  auto server = CreateInstances(name, 1, 4096);
  HANDLE client = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(client, INVALID_HANDLE_VALUE);
  return {Utf8(name), "", [server, client] {
            CloseHandle(client);
            return std::string();
          }};
}
#endif

TEST(DebugLog, EveryErrorShowsItsBoxAndTheLogGetsWhatItCanTake) {
  struct Case {
    const char* what;
    std::function<LogTarget(const fs::path& dir)> target;
    int entries;  // of the two errors, how many reach the log
  };
  const Case cases[] = {
      {"a file, appended to",
       [](const fs::path& dir) { return FileTarget(dir / "errors.log", "earlier\n"); }, 2},
      {"a new file", [](const fs::path& dir) { return FileTarget(dir / "new.log", ""); }, 2},
      {"a file in a missing directory, not created",
       [](const fs::path& dir) { return FileTarget(dir / "missing" / "x.log", ""); }, 0},
      {"a directory", DirectoryTarget, 0},
#ifndef _WIN32
      {"a FIFO no one reads", FifoWithoutReader, 0},
      {"a FIFO being read", FifoBeingRead, 2},
      {"a full FIFO whose reader stopped", FullFifo, 0},
#else
      {"a named pipe being read", PipeBeingRead, 2},
      {"a named pipe no one reads", PipeWithoutReader, 0},
      {"a named pipe another client holds", BusyPipe, 0},
#endif
  };
  const std::string entry =
      "TApplication.HandleException Unable to open file \"1.jpg\"\n  Stack trace:\n  #0 ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDirectory dir("debuglog-");
    LogTarget target = c.target(dir.Path());
    HeadlessApp fixture({"horoscope", {"--debug-log=" + target.path}, {}});
    TTestForm* form = nullptr;
    fixture.app->CreateForm(form);
    fixture.app->Run();
    form->on_go = [] { throw FileOpenError("Unable to open file \"1.jpg\""); };
#ifndef _WIN32
    const int open_files = testing_support::OpenFileCount();
#endif
    fixture.widgets->ExpectErrorBox();
    fixture.widgets->ExpectErrorBox();
    fixture.widgets->Click(form->Go->BasePeer());
    fixture.widgets->Click(form->Go->BasePeer());
    EXPECT_EQ(fixture.widgets->ErrorBoxes().size(), 2u);
#ifndef _WIN32
    EXPECT_EQ(testing_support::OpenFileCount(), open_files);
#endif
    // The window goes on working.
    form->on_go = nullptr;
    fixture.widgets->Click(form->Go->BasePeer());
    EXPECT_EQ(fixture.widgets->ErrorBoxes().size(), 2u);

    std::string text = target.received ? target.received() : "";
    ASSERT_EQ(text.compare(0, target.before.size(), target.before), 0);
    std::string added = text.substr(target.before.size());
    int entries = 0;
    for (auto at = added.find(entry); at != std::string::npos; at = added.find(entry, at + 1)) {
      ++entries;
    }
    EXPECT_EQ(entries, c.entries) << added;
    if (c.entries == 0) {
      EXPECT_EQ(added, "");
    } else {
      EXPECT_EQ(added.rfind(entry, 0), 0u) << added;
      EXPECT_EQ(added.back(), '\n');
    }
  }
}

}  // namespace
}  // namespace toolkit::testing
