/*
 * Turns the bytes of a 64-bit Windows executable into a flat list of its resources.
 * ReadPeResources lets Image::ReadHeaders check the headers and collect the section table first,
 * because AtRva needs that table to translate addresses into file positions. DirectoryReader then
 * descends through the directory recursively, confined to the directory's own bytes, and fetches
 * the data of its leaves through AtRva. Reads of the file go through Bytes, whose Sub throws
 * PeError rather than leave its range. The returned data are views of the caller's buffer, which
 * must outlive them.
 */
#include "tools/rescheck/pe_resources.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "toolkit/text/text.h"

namespace rescheck {

namespace {

// Shared subdirectories can make a small directory describe billions of resources; no real
// executable comes near these.
constexpr std::size_t kMaxEntriesVisited = 1 << 18;
constexpr std::size_t kMaxResources = 1 << 16;

// In a directory entry's first field this bit marks a name offset instead of a number, in its
// second a subdirectory instead of a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint16_t kPe32PlusMagic = 0x20b;
// Offsets within the PE32+ optional header.
constexpr std::size_t kNumberOfRvaAndSizes = 108;
constexpr std::size_t kDataDirectories = 112;
// Directories are 8 bytes each, an RVA and a size, so index 2 starts at 112 + 2 * 8 = 128.
constexpr std::size_t kResourceDirectoryIndex = 2;

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Little-endian reads from a byte range; each names what it reads for the error when the range
// is too short.
class Bytes {
 public:
  Bytes(std::span<const std::uint8_t> bytes, std::string range)
      : bytes_(bytes), range_(std::move(range)) {}

  std::size_t Size() const { return bytes_.size(); }

  std::span<const std::uint8_t> Sub(std::uint64_t offset, std::uint64_t size,
                                    std::string_view what) const {
    // Compared by subtraction so that offset + size cannot wrap around: in 20 bytes, offset 15
    // with size 10 fails because 10 > 5. Size 0 exactly at the end is allowed.
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
      throw PeError(std::string(what) + " at " + Hex(offset) + " (" + std::to_string(size) +
                    " bytes) lies beyond the end of the " + range_);
    }
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  }
  std::uint16_t U16(std::uint64_t offset, std::string_view what) const {
    auto b = Sub(offset, 2, what);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  std::uint32_t U32(std::uint64_t offset, std::string_view what) const {
    auto b = Sub(offset, 4, what);
    // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::string range_;
};

// Only what is needed to find stored bytes. The size in memory is left out, so an address in a
// section's zero-filled tail counts as lying in no data.
struct Section {
  std::uint32_t virtual_address;
  std::uint32_t raw_size;
  std::uint32_t raw_offset;
};

// ReadHeaders must run before AtRva, and only once, since it appends to sections_.
class Image {
 public:
  explicit Image(std::span<const std::uint8_t> file) : file_(file, "file") {}

  // The file bytes of `size` bytes at `rva`, which must lie in the stored data of one section.
  std::span<const std::uint8_t> AtRva(std::uint32_t rva, std::uint32_t size,
                                      const std::string& what) const {
    for (const Section& section : sections_) {
      // The first test keeps the subtraction from wrapping. With a section at 0x3000 stored at
      // 0x1000 with 0x200 bytes, RVA 0x3010 gives start 0x10 and file offset 0x1010.
      if (rva < section.virtual_address || rva - section.virtual_address >= section.raw_size) {
        continue;
      }
      const std::uint32_t start = rva - section.virtual_address;
      if (size > section.raw_size - start) {
        throw PeError(what + " at RVA " + Hex(rva) + " (" + std::to_string(size) +
                      " bytes) runs past the data of its section");
      }
      // Added in 64 bits, as the sum can pass 4 GiB; Sub then catches a section header that claims
      // more than the file holds.
      return file_.Sub(std::uint64_t{section.raw_offset} + start, size, what);
    }
    throw PeError(what + " at RVA " + Hex(rva) + " lies in no section's data");
  }

  // Returns the resource directory's RVA and size, or nothing when the image has none.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> ReadHeaders() {
    if (file_.Size() < kDosHeaderSize) throw PeError("file too short for a DOS header");
    if (file_.U16(0, "") != 0x5a4d) throw PeError("not an executable: no MZ signature");
    const std::uint32_t pe = file_.U32(0x3c, "PE header offset");
    if (file_.U32(pe, "PE signature") != 0x00004550) {
      throw PeError("no PE signature at " + Hex(pe));
    }
    const std::uint64_t coff = std::uint64_t{pe} + 4;
    // Called for its range check alone; the reads inside the header can then pass an empty
    // description. The section table below is handled the same way.
    file_.Sub(coff, kCoffHeaderSize, "COFF header");
    const std::uint16_t section_count = file_.U16(coff + 2, "");
    const std::uint16_t optional_size = file_.U16(coff + 16, "");
    const std::uint64_t optional = coff + kCoffHeaderSize;
    // A range of its own, so a field beyond the declared optional header is an error even where
    // the file goes on.
    const Bytes header(file_.Sub(optional, optional_size, "optional header"), "optional header");
    const std::uint16_t magic = header.U16(0, "optional header magic");
    if (magic != kPe32PlusMagic) {
      throw PeError("not a 64-bit (PE32+) image: optional header magic " + Hex(magic));
    }
    const std::uint32_t directory_count = header.U32(kNumberOfRvaAndSizes, "NumberOfRvaAndSizes");
    // The first comparison keeps the subtraction from going below zero. A header of 240 bytes has
    // room for (240 - 112) / 8 = 16 directories.
    if (optional_size < kDataDirectories ||
        (optional_size - kDataDirectories) / 8 < std::uint64_t{directory_count}) {
      throw PeError("optional header of " + std::to_string(optional_size) +
                    " bytes cannot hold its " + std::to_string(directory_count) +
                    " data directories");
    }

    const std::uint64_t table = optional + optional_size;
    file_.Sub(table, std::uint64_t{section_count} * kSectionHeaderSize, "section table");
    for (std::uint16_t i = 0; i < section_count; ++i) {
      const std::uint64_t entry = table + std::uint64_t{i} * kSectionHeaderSize;
      sections_.push_back(
          {file_.U32(entry + 12, ""), file_.U32(entry + 16, ""), file_.U32(entry + 20, "")});
    }

    if (directory_count <= kResourceDirectoryIndex) return std::nullopt;
    const std::uint64_t directory = kDataDirectories + kResourceDirectoryIndex * 8;
    const std::uint32_t rva = header.U32(directory, "");
    const std::uint32_t size = header.U32(directory + 4, "");
    if (rva == 0 && size == 0) return std::nullopt;
    return std::pair{rva, size};
  }

 private:
  Bytes file_;
  std::vector<Section> sections_;
};

// The three levels of the resource directory: type, name, language.
class DirectoryReader {
 public:
  DirectoryReader(const Image& image, Bytes directory, std::vector<Resource>& out)
      : image_(image), directory_(std::move(directory)), out_(out) {}

  // The offset counts from the start of the resource directory, and the level is 0 for types, 1
  // for names and 2 for languages. One path is shared by the whole descent: each level sets its
  // own field, and a leaf adds the data and stores a copy.
  void Read(std::uint32_t offset, int level, Resource& path) {
    // Reached up to a million times: no string is made unless there is an error.
    static constexpr std::string_view kDirectories[] = {"type directory", "name directory",
                                                        "language directory"};
    static constexpr std::string_view kEntries[] = {"entries of the type directory",
                                                    "entries of the name directory",
                                                    "entries of the language directory"};
    const std::string_view where = kDirectories[level];
    // The 16-byte table header ends with two counts, for named and numbered entries; both kinds
    // have 8 bytes and follow in one run.
    const std::uint32_t count =
        std::uint32_t{directory_.U16(offset + 12, where)} + directory_.U16(offset + 14, where);
    directory_.Sub(offset + 16, std::uint64_t{count} * 8, kEntries[level]);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (++entries_visited_ > kMaxEntriesVisited) {
        throw PeError("resource directory has more than " + std::to_string(kMaxEntriesVisited) +
                      " entries in all");
      }
      const std::uint64_t entry = offset + 16 + std::uint64_t{i} * 8;
      const ResourceId id = ReadId(directory_.U32(entry, ""), level);
      const std::uint32_t target = directory_.U32(entry + 4, "");
      const bool is_directory = (target & kHighBit) != 0;
      if (level == 0) path.type = id;
      if (level == 1) path.name = id;
      if (level < 2) {
        if (!is_directory) {
          throw PeError("entry " + id.ToString() + " of a " + std::string(where) +
                        " points at data instead of a directory");
        }
        // The descent ends at level 2 even if a subdirectory refers back to an earlier one; the
        // entry counter limits how often shared ones are walked.
        Read(target & ~kHighBit, level + 1, path);
        continue;
      }
      if (is_directory) {
        throw PeError("language entry of " + path.type.ToString() + "/" + path.name.ToString() +
                      " points at a directory instead of data");
      }
      if (!id.number) throw PeError("language of " + path.name.ToString() + " is not a number");
      path.language = *id.number;
      // The target is relative to the directory, but the address stored there is an RVA and so
      // goes through the section table.
      const std::uint32_t data_rva = directory_.U32(target, "data entry");
      const std::uint32_t size = directory_.U32(std::uint64_t{target} + 4, "data entry");
      path.data = image_.AtRva(
          data_rva, size, "data of resource " + path.type.ToString() + "/" + path.name.ToString());
      if (out_.size() == kMaxResources) {
        throw PeError("more than " + std::to_string(kMaxResources) + " resources");
      }
      out_.push_back(path);
    }
  }

 private:
  ResourceId ReadId(std::uint32_t field, int level) const {
    if ((field & kHighBit) == 0) {
      if (field > 0xffff) throw PeError("resource identifier " + Hex(field) + " out of range");
      return ResourceId::Number(static_cast<std::uint16_t>(field));
    }
    if (level == 2) throw PeError("resource language given by name");
    const std::uint32_t offset = field & ~kHighBit;
    // The name is a 16-bit count of UTF-16 units followed by the units themselves, which is why
    // they are read from 2 bytes further on.
    const std::uint16_t length = directory_.U16(offset, "resource name");
    std::u16string units(length, u'\0');
    for (std::uint16_t i = 0; i < length; ++i) {
      units[i] = static_cast<char16_t>(
          directory_.U16(std::uint64_t{offset} + 2 + 2u * i, "resource name"));
    }
    return ResourceId::Name(toolkit::Utf16ToUtf8(units));
  }

  const Image& image_;
  Bytes directory_;
  std::vector<Resource>& out_;
  // Runs over the whole walk, not per directory.
  std::size_t entries_visited_ = 0;
};

}  // namespace

std::string ResourceId::ToString() const {
  if (!number) return name;
  // Appended rather than written as "#" + std::to_string(...): GCC 12 at -O3 warns
  // (-Wrestrict) inside the inlined operator+ of a literal and a temporary string, a known
  // false positive of its string-length analysis.
  std::string text = "#";
  text += std::to_string(*number);
  return text;
}

std::vector<Resource> ReadPeResources(std::span<const std::uint8_t> file) {
  Image image(file);
  const auto directory = image.ReadHeaders();
  std::vector<Resource> resources;
  if (!directory) return resources;
  const auto [rva, size] = *directory;
  DirectoryReader reader(
      image, Bytes(image.AtRva(rva, size, "resource directory"), "resource directory"), resources);
  Resource path;
  reader.Read(0, 0, path);
  return resources;
}

}  // namespace rescheck
