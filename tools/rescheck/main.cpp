// rescheck EXECUTABLE FORM_STREAM: checks that a Windows build of the program carries the
// resources it must (see checks.h), TFORM1 holding exactly the bytes of FORM_STREAM. Reads the
// executable's resource directory itself, so it runs on any build machine.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tools/rescheck/checks.h"
#include "tools/rescheck/pe_resources.h"

namespace {

// The program is a few megabytes; anything this large is the wrong file.
constexpr std::uintmax_t kMaxInputBytes = 256u * 1024u * 1024u;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw std::runtime_error(path.string() + ": cannot read: " + error.message());
  if (size > kMaxInputBytes) throw std::runtime_error(path.string() + ": larger than 256 MiB");
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in || in.peek() != std::ifstream::traits_type::eof()) {
    throw std::runtime_error(path.string() + ": read error, or the file changed while read");
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rescheck EXECUTABLE FORM_STREAM\n");
    return 2;
  }
  const std::string executable = argv[1];
  try {
    const std::vector<std::uint8_t> image = ReadFile(executable);
    const std::vector<std::uint8_t> form = ReadFile(argv[2]);
    std::vector<std::string> faults;
    try {
      faults = rescheck::CheckResources(rescheck::ReadPeResources(image), form);
    } catch (const rescheck::PeError& error) {
      faults.push_back(error.what());
    }
    for (const std::string& fault : faults) {
      std::fprintf(stderr, "rescheck: %s: %s\n", executable.c_str(), fault.c_str());
    }
    if (!faults.empty()) return 1;
    std::printf("rescheck: %s: TFORM1, MAINICON and the manifest as required\n",
                executable.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rescheck: %s\n", error.what());
    return 1;
  }
}
