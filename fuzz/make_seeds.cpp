// fuzz_seeds OUTPUT FILE...: writes the seed corpora of the fuzz targets to OUTPUT/<target>/.
// Layout descriptions (.form) go in as text (fuzz_text_form) and converted (fuzz_stream_reader),
// each with variants that reach the less common encodings of the binary form. The picture target
// gets small JPEGs of every kind the decoder handles, and a dictionary, OUTPUT/fuzz_picture.dict,
// made from them and the pictures (.jpg) given.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testkit/jpeg_writer.h"
#include "toolkit/jpeg/jpeg_format.h"
#include "tools/formtext/text_to_binary.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EncodeJpeg;
using testing_support::JpegColour;
using testing_support::JpegOptions;
using testing_support::WithDimensions;
using testing_support::WithFirstScans;
using testing_support::WithLastScanRepeated;
using testing_support::WithPrecision;
using testing_support::WithRestartOutOfTurn;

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
std::vector<std::pair<std::string, Bytes>> PictureSeeds() {
  // Not a multiple of any MCU's width or height, so that every sampling has partial MCUs.
  constexpr int kWidth = 35;
  constexpr int kHeight = 21;
  std::vector<std::pair<std::string, Bytes>> seeds;
  // Every luma sampling up to 4 x 4 whose MCU stays within the ten blocks libjpeg allows.
  for (int across = 1; across <= 4; ++across) {
    for (int down = 1; down <= 4; ++down) {
      if (across * down + 2 > 10) continue;
      seeds.emplace_back("sampling-" + std::to_string(across) + "x" + std::to_string(down),
                         EncodeJpeg({.width = kWidth,
                                     .height = kHeight,
                                     .chroma_h_step = across,
                                     .chroma_v_step = down}));
    }
  }
  const std::pair<const char*, JpegOptions> kinds[] = {
      {"progressive", {.width = kWidth, .height = kHeight, .progressive = true}},
      {"progressive-444",
       {.width = kWidth, .height = kHeight, .progressive = true, .chroma_step = 1}},
      {"grayscale", {.width = kWidth, .height = kHeight, .grayscale = true}},
      {"grayscale-progressive",
       {.width = kWidth, .height = kHeight, .grayscale = true, .progressive = true}},
      {"grayscale-arithmetic",
       {.width = kWidth, .height = kHeight, .grayscale = true, .arithmetic = true}},
      {"cmyk", {.width = 16, .height = 16, .colour = JpegColour::kCmyk}},
      {"cmyk-inverted", {.width = 16, .height = 16, .colour = JpegColour::kInvertedCmyk}},
      {"cmyk-progressive",
       {.width = 16, .height = 16, .progressive = true, .colour = JpegColour::kInvertedCmyk}},
      {"ycck", {.width = 16, .height = 16, .colour = JpegColour::kYcck}},
      {"ycck-arithmetic",
       {.width = 16, .height = 16, .colour = JpegColour::kYcck, .arithmetic = true}},
      {"arithmetic", {.width = kWidth, .height = kHeight, .arithmetic = true}},
      {"arithmetic-progressive",
       {.width = kWidth, .height = kHeight, .progressive = true, .arithmetic = true}},
      {"restarts-every-mcu", {.width = kWidth, .height = kHeight, .restart_interval = 1}},
      {"restarts-every-3-mcus", {.width = kWidth, .height = kHeight, .restart_interval = 3}},
      {"restarts-progressive",
       {.width = kWidth, .height = kHeight, .progressive = true, .restart_interval = 2}},
      {"restarts-arithmetic",
       {.width = kWidth, .height = kHeight, .arithmetic = true, .restart_interval = 2}},
      {"restarts-grayscale",
       {.width = kWidth, .height = kHeight, .grayscale = true, .restart_interval = 1}},
      {"one-pixel", {.width = 1, .height = 1}},
      {"odd-size", {.width = 17, .height = 3, .quality = 50}},
      {"low-quality", {.width = kWidth, .height = kHeight, .quality = 5}},
      {"16-bit-tables", {.width = kWidth, .height = kHeight, .quality = 1, .baseline = false}},
      {"rgb", {.width = kWidth, .height = kHeight, .chroma_step = 1, .colour = JpegColour::kRgb}},
      // The Huffman decoder takes its fast path only while a few kilobytes of data are left.
      {"noise", {.width = 64, .height = 64, .quality = 100, .noise = true}},
  };
  for (const auto& [name, options] : kinds) seeds.emplace_back(name, EncodeJpeg(options));

  // Progressive files that end early: what their missing scans would have refined, the decoder
  // smooths from the neighbouring blocks.
  for (int scans : {1, 2, 5}) {
    seeds.emplace_back(
        "progressive-first-" + std::to_string(scans) + "-scans",
        WithFirstScans(EncodeJpeg({.width = kWidth, .height = kHeight, .progressive = true}),
                       scans));
  }
  seeds.emplace_back(
      "arithmetic-progressive-first-3-scans",
      WithFirstScans(
          EncodeJpeg({.width = kWidth, .height = kHeight, .progressive = true, .arithmetic = true}),
          3));
  // A restart marker out of turn, which sends the decoder looking for the right one.
  seeds.emplace_back(
      "restart-out-of-turn",
      WithRestartOutOfTurn(EncodeJpeg({.width = kWidth, .height = kHeight, .restart_interval = 1}),
                           0.5));
  // 12-bit samples, which the decoder refuses as it reads the frame header.
  seeds.emplace_back("12-bit", WithPrecision(EncodeJpeg({.width = 16, .height = 16}), 12));
  seeds.emplace_back(
      "12-bit-progressive",
      WithPrecision(EncodeJpeg({.width = 16, .height = 16, .progressive = true}), 12));
  seeds.emplace_back("12-bit-grayscale",
                     WithPrecision(EncodeJpeg({.width = 16, .height = 16, .grayscale = true}), 12));
  // The decoder's bounds: a header declaring more pixels than it accepts, and one scan more than
  // it reads.
  seeds.emplace_back("over-the-pixel-bound",
                     WithDimensions(EncodeJpeg({.width = 16, .height = 16}), 65500, 65500));
  seeds.emplace_back(
      "over-the-scan-bound",
      WithLastScanRepeated(
          EncodeJpeg({.width = 8, .height = 8, .grayscale = true, .progressive = true}),
          toolkit::kMaxScans));
  return seeds;
}

// The markers of a JPEG stream as dictionary entries: each marker segment whole where libFuzzer
// takes it whole, else its marker and length; the entropy-coded data between them is passed over.
void AddMarkerSegments(const Bytes& jpeg, std::set<Bytes>& entries) {
  // libFuzzer's longest dictionary entry.
  constexpr std::size_t kMaxEntry = 64;
  std::size_t at = 0;
  while (at + 1 < jpeg.size()) {
    if (jpeg[at] != 0xFF || jpeg[at + 1] == 0x00 || jpeg[at + 1] == 0xFF) {
      ++at;
      continue;
    }
    const std::uint8_t code = jpeg[at + 1];
    const bool standalone = code == 0x01 || (code >= 0xD0 && code <= 0xD9);
    if (standalone || at + 3 >= jpeg.size()) {
      entries.insert(Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                           jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2)));
      at += 2;
      continue;
    }
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    const std::size_t end = std::min(jpeg.size(), at + 2 + length);
    const std::size_t kept = end - at <= kMaxEntry ? end : at + 4;
    entries.insert(Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                         jpeg.begin() + static_cast<std::ptrdiff_t>(kept)));
    at = end;
  }
}

// The picture target's dictionary: every marker code, the marker segments of the seeds (frame
// headers with each sampling, scan headers of every progression, restart intervals, tables,
// application segments) and frame sizes near the decoder's bounds.
void WritePictureDictionary(const fs::path& file, const std::vector<Bytes>& pictures) {
  std::set<Bytes> entries;
  entries.insert({0xFF, 0x01});
  for (int code = 0xC0; code <= 0xFE; ++code) entries.insert({0xFF, std::uint8_t(code)});
  for (const Bytes& picture : pictures) AddMarkerSegments(picture, entries);
  // Heights and widths: 16384 x 16384, 16383 x 16384, 4096.
  entries.insert({0x40, 0x00, 0x40, 0x00});
  entries.insert({0x3F, 0xFF, 0x40, 0x00});
  entries.insert({0x10, 0x00});
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "# Made by fuzz_seeds from the seed pictures.\n";
  for (const Bytes& entry : entries) {
    out << '"';
    for (std::uint8_t byte : entry) {
      constexpr char kHex[] = "0123456789abcdef";
      out << "\\x" << kHex[byte >> 4] << kHex[byte & 0x0F];
    }
    out << "\"\n";
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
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
    std::vector<Bytes> pictures;
    for (auto& [name, picture] : PictureSeeds()) {
      Write(picture_dir / (name + ".jpg"), picture);
      pictures.push_back(std::move(picture));
    }
    for (int i = 2; i < argc; ++i) {
      const fs::path file = argv[i];
      if (file.extension() == ".form") {
        LayoutSeeds(file, text_dir, stream_dir);
      } else if (file.extension() == ".jpg") {
        // Larger than the picture target decodes: their marker segments go in the dictionary.
        pictures.push_back(ReadFile(file));
      } else {
        throw std::runtime_error("neither a layout description nor a picture: " + file.string());
      }
    }
    WritePictureDictionary(output / "fuzz_picture.dict", pictures);
  } catch (const std::exception& error) {
    std::cerr << "fuzz_seeds: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
