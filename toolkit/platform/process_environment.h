#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// What the process was started with, as far as the platform layer reads it.
struct ProcessEnvironment {
  // The executable's file name without directory and extension ("horoscope").
  std::string executable_name;
  // Command-line arguments after the program name, as UTF-8.
  std::vector<std::string> arguments;
  // Looks up an environment variable.
  std::function<std::optional<std::string>(const std::string&)> variable;

  static ProcessEnvironment Current(int argc, char** argv);
};

// "dir/horoscope.exe" -> "horoscope"; only the last extension goes.
std::string FileNameWithoutExtension(std::string_view path);

}  // namespace toolkit
