#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testkit/temp_dir.h"
#include "testkit/test_form.h"
#include "toolkit/exception.h"
#include "toolkit/picture.h"
#include "toolkit/stream/component_reader.h"
#include "toolkit/stream/stream_format.h"
#include "tools/formtext/text_to_binary.h"

namespace toolkit::fuzzing {
namespace {

// One application for the whole process, as in the program; each input gets a fresh form.
testing::HeadlessApp& App() {
  static testing::HeadlessApp app;
  return app;
}

// A broken promise of the code under test; the fuzz target reports it as a finding.
class BrokenInvariant : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Walks a binary stream by the format alone, knowing nothing of classes or properties: every
// value type, nested lists, sets and collections, child records with their prefixes. It is the
// judge of whether the converter's output is well formed, independently of what the reader of
// the library supports.
class StreamShape {
 public:
  explicit StreamShape(std::span<const std::uint8_t> data) : data_(data) {}

  // Empty when the stream is the signature, one record and nothing after it; else what is wrong.
  std::string Check() {
    try {
      const std::size_t signature = kStreamSignature.size();
      if (data_.size() < signature || std::string_view(reinterpret_cast<const char*>(data_.data()),
                                                       signature) != kStreamSignature) {
        return "no stream signature";
      }
      offset_ = signature;
      Record(0);
      if (offset_ != data_.size()) Fail("data after the root record");
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return {};
  }

 private:
  // Deeper than any converter output can be; keeps a malformed stream from exhausting the stack.
  static constexpr int kMaxDepth = 256;

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at offset " + std::to_string(offset_));
  }

  void Need(std::size_t bytes) const {
    if (bytes > data_.size() - offset_) Fail("stream ends early");
  }

  std::uint8_t Byte() {
    Need(1);
    return data_[offset_++];
  }

  std::uint8_t PeekByte() const {
    Need(1);
    return data_[offset_];
  }

  void Skip(std::size_t bytes) {
    Need(bytes);
    offset_ += bytes;
  }

  std::size_t Count() {
    Need(4);
    std::size_t count = 0;
    for (int i = 3; i >= 0; --i) count = count << 8 | data_[offset_ + std::size_t(i)];
    offset_ += 4;
    return count;
  }

  // Returns the string's length.
  std::size_t ShortString() {
    std::size_t length = Byte();
    Skip(length);
    return length;
  }

  void Integer() {
    switch (static_cast<ValueType>(Byte())) {
      case ValueType::kInt8:
        return Skip(1);
      case ValueType::kInt16:
        return Skip(2);
      case ValueType::kInt32:
        return Skip(4);
      case ValueType::kInt64:
        return Skip(8);
      default:
        Fail("not an integer");
    }
  }

  void Record(int depth) {
    if (depth > kMaxDepth) Fail("records nested too deeply");
    std::uint8_t first = PeekByte();
    if ((first & 0xF0) == kRecordPrefix) {
      Byte();
      const std::uint8_t flags = first & 0x0F;
      if ((flags & ~(kFlagInherited | kFlagChildPosition | kFlagInline)) != 0) {
        Fail("unknown record flags");
      }
      if ((flags & kFlagChildPosition) != 0) Integer();
    }
    if (ShortString() == 0) Fail("a record without a class name");
    ShortString();
    Properties(depth);
    while (PeekByte() != 0) Record(depth + 1);
    Byte();
  }

  void Properties(int depth) {
    while (PeekByte() != 0) {
      ShortString();
      Value(depth);
    }
    Byte();
  }

  void Value(int depth) {
    if (depth > kMaxDepth) Fail("values nested too deeply");
    const std::uint8_t type = Byte();
    switch (static_cast<ValueType>(type)) {
      case ValueType::kList:
        while (PeekByte() != 0) Value(depth + 1);
        Byte();
        return;
      case ValueType::kInt8:
        return Skip(1);
      case ValueType::kInt16:
        return Skip(2);
      case ValueType::kInt32:
      case ValueType::kSingle:
        return Skip(4);
      case ValueType::kExtended:
        return Skip(10);
      case ValueType::kString:
      case ValueType::kIdent:
        ShortString();
        return;
      case ValueType::kFalse:
      case ValueType::kTrue:
      case ValueType::kNil:
        return;
      case ValueType::kBinary:
      case ValueType::kLString:
      case ValueType::kUtf8String:
        return Skip(Count());
      case ValueType::kSet:
        while (ShortString() != 0) {
        }
        return;
      case ValueType::kCollection:
        while (PeekByte() != 0) {
          if (PeekByte() != static_cast<std::uint8_t>(ValueType::kList)) Integer();
          if (Byte() != static_cast<std::uint8_t>(ValueType::kList)) {
            Fail("a collection item without its list");
          }
          Properties(depth + 1);
        }
        Byte();
        return;
      case ValueType::kCurrency:
      case ValueType::kDate:
      case ValueType::kInt64:
      case ValueType::kQWord:
        return Skip(8);
      case ValueType::kWString:
      case ValueType::kUString: {
        std::size_t units = Count();
        if (units > (data_.size() - offset_) / 2) Fail("stream ends inside a wide string");
        return Skip(units * 2);
      }
      default:
        Fail("value type " + std::to_string(type));
    }
  }

  std::span<const std::uint8_t> data_;
  std::size_t offset_ = 0;
};

// One load of the file at `path` into a fresh picture for `region`, as the window loads it, and
// what the load promises: a picture whose raster is the smaller of the region and the picture,
// empty only for a file of zero bytes or an empty region; or a toolkit::Exception (null).
std::unique_ptr<TPicture> LoadPictureFile(const std::string& path, bool empty_file,
                                          PictureRegion region) {
  auto picture = std::make_unique<TPicture>();
  picture->SetVisibleRegion([region] { return region; });
  try {
    picture->LoadFromFile(path);
  } catch (const Exception&) {
    return nullptr;
  }
  const Raster* raster = picture->Graphic();
  if (raster == nullptr) throw BrokenInvariant("LoadFromFile succeeded without a picture");
  if (!empty_file && (raster->Width() != std::min(region.width, picture->Width()) ||
                      raster->Height() != std::min(region.height, picture->Height()))) {
    throw BrokenInvariant("the raster is not the part of the picture inside the region");
  }
  if (empty_file && !raster->Empty()) {
    throw BrokenInvariant("a file of zero bytes must give an empty picture");
  }
  if (!empty_file && raster->Empty() && region.width > 0 && region.height > 0) {
    throw BrokenInvariant("only a file of zero bytes may give an empty picture");
  }
  return picture;
}

// Whether `part` is the top-left corner of `whole`, pixel for pixel.
bool IsCornerOf(const Raster& part, const Raster& whole) {
  if (part.Width() > whole.Width() || part.Height() > whole.Height()) return false;
  for (int y = 0; y < part.Height(); ++y) {
    if (std::memcmp(part.Row(y), whole.Row(y), part.Stride()) != 0) return false;
  }
  return true;
}

}  // namespace

void ReadStreamInput(std::span<const std::uint8_t> input) {
  testing::TTestForm form(*App().app);
  try {
    ReadRootComponent(input, form);
  } catch (const Exception&) {
    return;
  }
  form.Show();
}

void ConvertTextInput(std::span<const std::uint8_t> input) {
  std::vector<std::uint8_t> binary;
  try {
    binary = formtext::TextToBinary(
        std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
  } catch (const formtext::SyntaxError&) {
    return;
  }
  if (std::string problem = StreamShape(binary).Check(); !problem.empty()) {
    throw BrokenInvariant("the converter accepted the text but wrote a malformed stream: " +
                          problem);
  }
  ReadStreamInput(binary);
}

void LoadPictureInput(std::span<const std::uint8_t> input, bool whole) {
  static const testing_support::TempDirectory directory("horoscope-fuzz-");
  static const std::string path = (directory.Path() / "1.jpg").string();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
  }
  // Largest first: every later raster must be the corner of the first. A picture too large to
  // decode whole costs the reading of all its data at every load (all the scans of a progressive
  // file, up to the decoder's scan bound): the window's area and a region of partial iMCUs are
  // enough to compare, and the empty region is loaded for the smaller pictures. 32 x 32 ends with
  // an iMCU row of every height, whose last rows take from the next.
  const std::vector<PictureRegion> regions =
      whole ? std::vector<PictureRegion>{PictureRegion{},         PictureRegion{65535, 65535},
                                         PictureRegion{268, 262}, PictureRegion{32, 32},
                                         PictureRegion{17, 5},    PictureRegion{8, 8},
                                         PictureRegion{1, 1},     PictureRegion{0, 0}}
            : std::vector<PictureRegion>{PictureRegion{268, 262}, PictureRegion{17, 5}};
  std::unique_ptr<TPicture> largest;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    std::unique_ptr<TPicture> picture = LoadPictureFile(path, input.empty(), regions[i]);
    if (i == 0) {
      largest = std::move(picture);
      continue;
    }
    if ((picture != nullptr) != (largest != nullptr)) {
      throw BrokenInvariant("the load's outcome depends on the visible region");
    }
    if (picture == nullptr) continue;
    if (picture->Width() != largest->Width() || picture->Height() != largest->Height()) {
      throw BrokenInvariant("the picture's size depends on the visible region");
    }
    if (!IsCornerOf(*picture->Graphic(), *largest->Graphic())) {
      throw BrokenInvariant("the visible pixels depend on the visible region");
    }
  }
}

}  // namespace toolkit::fuzzing
