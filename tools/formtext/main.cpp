// formconv INPUT OUTPUT: converts a layout description from its text form to the binary form
// that the build embeds.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tools/formtext/text_to_binary.h"

namespace {

// Layout descriptions are a few kilobytes; anything this large is the wrong file.
constexpr std::uintmax_t kMaxInputBytes = std::uintmax_t{64} * 1024 * 1024;

class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string ReadInput(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw ToolError("cannot read: " + error.message());
  if (size > kMaxInputBytes) throw ToolError("file is larger than 64 MiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError("cannot open for reading");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolError("read error");
  return text;
}

// The result appears under its real name only once it is complete, so an interrupted or failed
// run never leaves a truncated file for the build to pick up.
void WriteOutput(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw ToolError("cannot open " + temp.string() + " for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw ToolError("cannot write " + temp.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temp, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw ToolError("cannot rename " + temp.string() + ": " + error.message());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: formconv INPUT OUTPUT\n"
                 "Converts a layout description from its text form (object ... end) to the\n"
                 "binary form (TPF0).\n";
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  std::vector<std::uint8_t> bytes;
  try {
    bytes = toolkit::formtext::TextToBinary(ReadInput(input));
  } catch (const toolkit::formtext::SyntaxError& error) {
    std::cerr << "formconv: " << input << ':' << error.line() << ':' << error.column() << ": "
              << error.message() << '\n';
    return 1;
  } catch (const ToolError& error) {
    std::cerr << "formconv: " << input << ": " << error.what() << '\n';
    return 1;
  }
  try {
    WriteOutput(output, bytes);
  } catch (const std::exception& error) {
    std::cerr << "formconv: " << output << ": " << error.what() << '\n';
    return 1;
  }
  return 0;
}
