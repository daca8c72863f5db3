// fuzz_seeds OUTPUT FILE...: writes the seed corpora of the fuzz targets to OUTPUT/<target>/.
// Layout descriptions (.form) go in as text (fuzz_text_form) and converted (fuzz_stream_reader),
// each with variants that reach the less common encodings of the binary form; pictures (.jpg) go
// in as they are, beside small JPEGs of every kind the decoder handles.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/jpeg_writer.h"
#include "tools/formtext/text_to_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EncodeJpeg;
using testing_support::JpegColour;
using testing_support::JpegOptions;

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const Bytes& bytes) { testing_support::WriteFile(path, bytes); }

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::optional<std::string> Replaced(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) return std::nullopt;
  return text.replace(at, from.size(), to);
}

// Edits of a layout description's text that make the converter write what plain descriptions
// do not: wide and long strings, nil handlers, child positions, wider integers, unnamed objects.
const std::pair<std::string_view, std::string_view> kTextVariants[] = {
    {"Caption = '", "Caption = #1089 + 'x' + #13#10 + '"},
    {"Caption = '",
     "Caption = '"
     "0123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789"},
    {"OnClick = GoClick", "OnClick = nil"},
    {": TButton\n", ": TButton [2]\n"},
    {"Left = ", "Left = 70000\n  Top = -129\n  Left = "},
    {"Left = ", "Left = $7FFFFFFFFFFF\n  Left = "},
    {"ParentColor = False", "ParentColor = True"},
    {"Caption = 'Title'", "Caption = 'Title'\n    ParentColor = True"},
    {"TabOrder = 1", "TabOrder = 1\n    ItemHeight = 15"},
    {"\nend", "\n  object TLabel\n  end\nend"},
    {"Items.Strings = (", "Items.Strings = (\n      'Год' + #1076\n      #10"},
};

// The first String (06) value of a Caption property, re-encoded as `type`: UTF8String (14) or
// UString (15), which the reader accepts and the converter never writes.
std::optional<Bytes> CaptionAs(const Bytes& stream, std::uint8_t type) {
  const std::string_view key =
      "\x07"
      "Caption\x06";
  std::string_view view(reinterpret_cast<const char*>(stream.data()), stream.size());
  std::size_t at = view.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t value = at + key.size() - 1;
  std::size_t length = stream[value + 1];
  Bytes out(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(value));
  out.push_back(type);
  auto count = static_cast<std::uint32_t>(length);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(stream[value + 2 + i]);
    if (type == 0x15) out.push_back(0);  // ASCII as UTF-16LE
  }
  out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(value + 2 + length),
             stream.end());
  return out;
}

void LayoutSeeds(const fs::path& file, const fs::path& text_dir, const fs::path& stream_dir) {
  const Bytes original = ReadFile(file);
  const std::string text(original.begin(), original.end());
  const std::string stem = file.stem().string();
  std::vector<std::pair<std::string, std::string>> texts = {{stem, text}};
  int n = 0;
  for (const auto& [from, to] : kTextVariants) {
    ++n;
    if (auto variant = Replaced(text, from, to)) {
      texts.emplace_back(stem + "-variant" + std::to_string(n), *variant);
    }
  }
  for (const auto& [name, body] : texts) {
    Write(text_dir / (name + ".form"), FromText(body));
    Bytes stream;
    try {
      stream = toolkit::formtext::TextToBinary(body);
    } catch (const toolkit::formtext::SyntaxError& error) {
      // A variant the converter refuses is a seed for its error paths all the same.
      std::cerr << "fuzz_seeds: " << name << ": " << error.what() << " (text seed only)\n";
      continue;
    }
    Write(stream_dir / (name + ".bin"), stream);
    if (name == stem) {
      if (auto utf8 = CaptionAs(stream, 0x14)) Write(stream_dir / (name + "-utf8.bin"), *utf8);
      if (auto wide = CaptionAs(stream, 0x15)) Write(stream_dir / (name + "-ustring.bin"), *wide);
    }
  }
}

// Small, so that each run is quick; one of each kind the decoder has a path for.
void PictureSeeds(const fs::path& dir) {
  const std::pair<const char*, JpegOptions> kinds[] = {
      {"baseline-420", {.width = 32, .height = 24}},
      {"baseline-444", {.width = 32, .height = 24, .chroma_step = 1}},
      {"progressive", {.width = 32, .height = 24, .progressive = true}},
      {"grayscale", {.width = 32, .height = 24, .grayscale = true}},
      {"grayscale-progressive",
       {.width = 32, .height = 24, .grayscale = true, .progressive = true}},
      {"cmyk", {.width = 16, .height = 16, .colour = JpegColour::kCmyk}},
      {"cmyk-inverted", {.width = 16, .height = 16, .colour = JpegColour::kInvertedCmyk}},
      {"ycck", {.width = 16, .height = 16, .colour = JpegColour::kYcck}},
      {"arithmetic", {.width = 16, .height = 16, .arithmetic = true}},
      {"arithmetic-progressive",
       {.width = 16, .height = 16, .progressive = true, .arithmetic = true}},
      {"restarts", {.width = 32, .height = 24, .restart_interval = 1}},
      {"one-pixel", {.width = 1, .height = 1}},
      {"odd-size", {.width = 17, .height = 3, .quality = 50}},
  };
  for (const auto& [name, options] : kinds) {
    Write(dir / (std::string(name) + ".jpg"), EncodeJpeg(options));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: fuzz_seeds OUTPUT [FILE.form|FILE.jpg]...\n";
    return 2;
  }
  try {
    const fs::path output = argv[1];
    const fs::path text_dir = output / "fuzz_text_form";
    const fs::path stream_dir = output / "fuzz_stream_reader";
    const fs::path picture_dir = output / "fuzz_picture";
    for (const fs::path& dir : {text_dir, stream_dir, picture_dir}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    PictureSeeds(picture_dir);
    for (int i = 2; i < argc; ++i) {
      const fs::path file = argv[i];
      if (file.extension() == ".form") {
        LayoutSeeds(file, text_dir, stream_dir);
      } else if (file.extension() == ".jpg") {
        fs::copy_file(file, picture_dir / ("sample-" + file.filename().string()),
                      fs::copy_options::overwrite_existing);
      } else {
        throw std::runtime_error("neither a layout description nor a picture: " + file.string());
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "fuzz_seeds: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
