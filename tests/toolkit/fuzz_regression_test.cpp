// Replays every input the fuzzers once found (tests/fixtures/fuzz/<target>/) through the fuzz
// target's own entry: each must now have one of the outcomes its component promises. Memory
// errors and leaks show through the test build's sanitizers.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace toolkit::fuzzing {
namespace {

struct Fixture {
  std::string target;
  void (*entry)(std::span<const std::uint8_t>);
  std::filesystem::path file;
};

std::vector<Fixture> AllFixtures() {
  const std::pair<const char*, void (*)(std::span<const std::uint8_t>)> kTargets[] = {
      {"fuzz_stream_reader", ReadStreamInput},
      {"fuzz_text_form", ConvertTextInput},
      {"fuzz_picture", [](std::span<const std::uint8_t> input) { LoadPictureInput(input); }},
  };
  std::vector<Fixture> fixtures;
  for (const auto& [target, entry] : kTargets) {
    const std::filesystem::path folder = std::filesystem::path(HOROSCOPE_FUZZ_FIXTURES) / target;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      fixtures.push_back({target, entry, file.path()});
    }
  }
  return fixtures;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.file; }

// "fuzz_text_form_long_name_form": the target and the file name, in the letters, digits and
// underscores a test name may have.
std::string TestName(const Fixture& fixture) {
  std::string name = fixture.target + "_" + fixture.file.filename().string();
  for (char& c : name) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!keep) c = '_';
  }
  return name;
}

class FuzzRegression : public ::testing::TestWithParam<Fixture> {};

TEST_P(FuzzRegression, FoundInputHasAnExpectedOutcome) {
  const Fixture& fixture = GetParam();
  const std::vector<std::uint8_t> input = ReadBytes(fixture.file);
  EXPECT_NO_THROW(fixture.entry(input)) << fixture.file;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FuzzRegression, ::testing::ValuesIn(AllFixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& param) {
                           return TestName(param.param);
                         });

}  // namespace
}  // namespace toolkit::fuzzing
