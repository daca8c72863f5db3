/*
 * Checks ReadPeResources against executable images built in memory. ResourceSection turns a list
 * of inputs into a resource directory and PeImage puts it behind PE headers as the only section;
 * the tests compare what is read with the inputs, or expect a PeError from a damaged or hostile
 * image. PeImage writes at the offset constants and the tests patch the same places, so a change
 * of layout has to be made in the constants and the builders together.
 */
#include "tools/rescheck/pe_resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rescheck {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, as PE files do, and drops the bits above 16. The bytes must exist
// already, since indexing does not grow the vector.
void Put16(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  Put16(bytes, offset, value & 0xffff);
  Put16(bytes, offset + 2, value >> 16);
}
// Appends zero bytes and returns the offset of the first. Callers keep offsets, not pointers,
// because a resize may move the buffer.
std::size_t Grow(Bytes& bytes, std::size_t count) {
  const std::size_t at = bytes.size();
  bytes.resize(at + count);
  return at;
}

// A type, name or language as the directory stores it: a number, or a name when one is given.
struct Id {
  std::uint16_t number = 0;
  std::u16string name;
};
struct Input {
  Id type;
  Id name;
  std::uint16_t language;
  Bytes data;
};

// Layout of the images PeImage makes: one section, .rsrc, at RVA 0x1000 and file offset 0x200.
constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::size_t kSectionAt = 0x200;
// The PE signature is at 0x40, so 4 bytes of signature and 2 of machine type lead to 0x46; with
// the 20-byte file header, the optional header starts at 0x58.
constexpr std::size_t kSectionCountAt = 0x46;
constexpr std::size_t kOptionalSizeAt = 0x54;
constexpr std::size_t kMagicAt = 0x58;
constexpr std::size_t kDirectoryCountAt = 0x58 + 108;
// The data directories start 112 bytes into a PE32+ optional header, 8 bytes each, and resources
// have index 2: 0x58 + 112 + 16 is 0xd8.
constexpr std::size_t kResourceRvaAt = 0x58 + 112 + 2 * 8;
constexpr std::size_t kRootEntriesAt = kSectionAt + 16;

// A resource section as linkers lay it out: the three directory levels, the data entries, the
// names and the data. `data_entries` receives the file offset of each data entry.
Bytes ResourceSection(const std::vector<Input>& inputs, std::vector<std::size_t>* data_entries) {
  Bytes out;
  std::vector<std::function<void()>> tail;  // Names and data go after all the directories.
  // Appends a directory with the ids in the order given and returns its offset. It does not sort,
  // so named ids have to come first in the inputs, as the format wants. The second field of each
  // entry stays zero until the caller knows where the child lies.
  auto directory = [&](const std::vector<const Id*>& ids) {
    const std::size_t at = Grow(out, 16 + 8 * ids.size());
    std::uint32_t named = 0;
    for (const Id* id : ids) named += id->name.empty() ? 0 : 1;
    Put16(out, at + 12, named);
    Put16(out, at + 14, static_cast<std::uint32_t>(ids.size()) - named);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const std::size_t entry = at + 16 + 8 * i;
      if (ids[i]->name.empty()) {
        Put32(out, entry, ids[i]->number);
        continue;
      }
      // The name is copied because this step runs after the loops, when a local list of ids may be
      // gone. The top bit marks the field as a string's offset: PICTURE of kInputs lands at 0x130,
      // behind 304 bytes of directories and data entries.
      tail.push_back([&out, entry, name = ids[i]->name] {
        const std::size_t string = Grow(out, 2 + 2 * name.size());
        Put32(out, entry, 0x80000000u | static_cast<std::uint32_t>(string));
        Put16(out, string, static_cast<std::uint32_t>(name.size()));
        for (std::size_t k = 0; k < name.size(); ++k) Put16(out, string + 2 + 2 * k, name[k]);
      });
    }
    return at;
  };
  auto same = [](const Id& a, const Id& b) { return a.number == b.number && a.name == b.name; };

  std::vector<const Id*> types;
  for (const Input& input : inputs) {
    bool seen = false;
    for (const Id* type : types) seen = seen || same(*type, input.type);
    if (!seen) types.push_back(&input.type);
  }
  const std::size_t root = directory(types);
  for (std::size_t t = 0; t < types.size(); ++t) {
    std::vector<const Id*> names;
    for (const Input& input : inputs) {
      bool seen = false;
      for (const Id* name : names) seen = seen || same(*name, input.name);
      if (same(input.type, *types[t]) && !seen) names.push_back(&input.name);
    }
    const std::size_t name_directory = directory(names);
    Put32(out, root + 16 + 8 * t + 4, 0x80000000u | static_cast<std::uint32_t>(name_directory));
    for (std::size_t n = 0; n < names.size(); ++n) {
      std::vector<const Input*> languages;
      std::vector<Id> language_ids;
      for (const Input& input : inputs) {
        if (same(input.type, *types[t]) && same(input.name, *names[n])) {
          languages.push_back(&input);
          language_ids.push_back({input.language, {}});
        }
      }
      std::vector<const Id*> language_pointers;
      // Pointers are taken only once language_ids is full, since push_back could move its
      // elements.
      for (const Id& id : language_ids) language_pointers.push_back(&id);
      const std::size_t language_directory = directory(language_pointers);
      Put32(out, name_directory + 16 + 8 * n + 4,
            0x80000000u | static_cast<std::uint32_t>(language_directory));
      for (std::size_t l = 0; l < languages.size(); ++l) {
        const std::size_t entry = Grow(out, 16);
        // Left without the top bit, which marks a subdirectory in the two levels above, the offset
        // means a data entry.
        Put32(out, language_directory + 16 + 8 * l + 4, static_cast<std::uint32_t>(entry));
        // File offsets, in depth-first order: for kInputs the first is PICTURE's, at 0x200 + 88 =
        // 0x258.
        if (data_entries != nullptr) data_entries->push_back(kSectionAt + entry);
        tail.push_back([&out, entry, data = &languages[l]->data] {
          // Padded to a multiple of 4, so 5 bytes take 8, while the data entry records the true
          // length. Empty data takes no room and points at the current end.
          const std::size_t at = Grow(out, (data->size() + 3) / 4 * 4);
          std::copy(data->begin(), data->end(), out.begin() + static_cast<std::ptrdiff_t>(at));
          // This is an RVA, while the directories' own offsets count from the start of the
          // section: PICTURE's data at offset 320 gets 0x1140.
          Put32(out, entry, kSectionRva + static_cast<std::uint32_t>(at));
          Put32(out, entry + 4, static_cast<std::uint32_t>(data->size()));
        });
      }
    }
  }
  // Must run before the return, as the steps hold a reference to the local `out` and complete
  // fields in it.
  for (auto& add : tail) add();
  return out;
}

// A PE32+ image whose one section is `section`, its resource directory.
Bytes PeImage(const Bytes& section) {
  // Rounds up to whole blocks of 0x200 bytes; the 364 bytes that kInputs gives become 512.
  const std::size_t raw_size = (section.size() + 0x1ff) / 0x200 * 0x200;
  Bytes image(kSectionAt + raw_size);
  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 0x3c, 0x40);
  Put32(image, 0x40, 0x00004550);
  Put16(image, 0x44, 0x8664);
  Put16(image, kSectionCountAt, 1);
  Put16(image, kOptionalSizeAt, 112 + 16 * 8);
  Put16(image, kMagicAt, 0x20b);
  Put32(image, kDirectoryCountAt, 16);
  Put32(image, kResourceRvaAt, kSectionRva);
  Put32(image, kResourceRvaAt + 4, static_cast<std::uint32_t>(section.size()));
  const std::size_t header = 0x58 + 112 + 16 * 8;
  std::copy_n(".rsrc", 5, image.begin() + static_cast<std::ptrdiff_t>(header));
  Put32(image, header + 8, static_cast<std::uint32_t>(section.size()));
  Put32(image, header + 12, kSectionRva);
  Put32(image, header + 16, static_cast<std::uint32_t>(raw_size));
  Put32(image, header + 20, kSectionAt);
  std::copy(section.begin(), section.end(), image.begin() + kSectionAt);
  return image;
}

// A named type first, so that the root's first entry has a name; then two numeric ones.
const std::vector<Input> kInputs = {
    {{0, u"PICTURE"}, {1, {}}, 0x409, {1, 2, 3, 4, 5}},
    {{10, {}}, {0, u"TFORM1"}, 0, {'T', 'P', 'F', '0'}},
    {{10, {}}, {0, u"ЗНАК"}, 0x419, {}},
    {{24, {}}, {1, {}}, 0, {'<', '?', 'x'}},
    {{24, {}}, {1, {}}, 0x409, {'<'}},
};

// The inputs are grouped by type and name, so a depth-first read returns them in their own order
// and one index serves both lists.
TEST(ReadPeResources, ListsEveryResourceWithItsTypeNameLanguageAndData) {
  const Bytes image = PeImage(ResourceSection(kInputs, nullptr));
  const std::vector<Resource> resources = ReadPeResources(image);
  struct Expected {
    ResourceId type;
    ResourceId name;
    std::uint16_t language;
  };
  // The names went in as UTF-16 and are expected as narrow strings; the Cyrillic one shows that
  // letters beyond ASCII survive the conversion.
  const Expected expected[] = {
      {ResourceId::Name("PICTURE"), ResourceId::Number(1), 0x409},
      {ResourceId::Number(10), ResourceId::Name("TFORM1"), 0},
      {ResourceId::Number(10), ResourceId::Name("ЗНАК"), 0x419},
      {ResourceId::Number(24), ResourceId::Number(1), 0},
      {ResourceId::Number(24), ResourceId::Number(1), 0x409},
  };
  ASSERT_EQ(resources.size(), std::size(expected));
  for (std::size_t i = 0; i < resources.size(); ++i) {
    EXPECT_EQ(resources[i].type, expected[i].type) << i;
    EXPECT_EQ(resources[i].name, expected[i].name) << i;
    EXPECT_EQ(resources[i].language, expected[i].language) << i;
    EXPECT_EQ(Bytes(resources[i].data.begin(), resources[i].data.end()), kInputs[i].data) << i;
  }
}

TEST(ReadPeResources, AnImageWithoutAResourceDirectoryHasNoResources) {
  Bytes image = PeImage(ResourceSection(kInputs, nullptr));
  Bytes few_directories = image;
  // Two directories are indexes 0 and 1, so the resource entry at index 2 does not count, though
  // its bytes are still filled in.
  Put32(few_directories, kDirectoryCountAt, 2);
  EXPECT_TRUE(ReadPeResources(few_directories).empty());
  Put32(image, kResourceRvaAt, 0);
  Put32(image, kResourceRvaAt + 4, 0);
  EXPECT_TRUE(ReadPeResources(image).empty());
}

TEST(ReadPeResources, MalformedImagesGiveAClearError) {
  std::vector<std::size_t> data_entries;
  const Bytes good = PeImage(ResourceSection(kInputs, &data_entries));
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::string error;
  };
  // Some expected numbers follow from the layout. One named and 0xffff numbered root entries make
  // 65536, at 8 bytes each 524288. A name directory at 0x7ffffff0 fails at 0x7ffffffc, where its
  // counts would be, 12 bytes in. For the directory inside itself, type 10 leads back to the root
  // at offset 0: PICTURE is then read as a name and its name directory as languages, whose entry
  // has the top bit set.
  const Case cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, "file too short for a DOS header"},
      {"no MZ", [](Bytes& b) { b[0] = 'Z'; }, "no MZ signature"},
      {"PE header offset past the end", [](Bytes& b) { Put32(b, 0x3c, 0xfffffff0); },
       "PE signature at 0xfffffff0 (4 bytes) lies beyond the end of the file"},
      {"no PE signature", [](Bytes& b) { b[0x41] = 'X'; }, "no PE signature at 0x40"},
      {"32-bit image", [](Bytes& b) { Put16(b, kMagicAt, 0x10b); },
       "not a 64-bit (PE32+) image: optional header magic 0x10b"},
      {"optional header shorter than its directories",
       [](Bytes& b) { Put16(b, kOptionalSizeAt, 112 + 8); },
       "optional header of 120 bytes cannot hold its 16 data directories"},
      {"optional header too short for its magic", [](Bytes& b) { Put16(b, kOptionalSizeAt, 1); },
       "optional header magic at 0x0 (2 bytes) lies beyond the end of the optional header"},
      {"optional header past the end", [](Bytes& b) { Put16(b, kOptionalSizeAt, 0xffff); },
       "optional header at 0x58 (65535 bytes) lies beyond the end of the file"},
      {"section table past the end", [](Bytes& b) { Put16(b, kSectionCountAt, 0xffff); },
       "section table"},
      {"resources in no section", [](Bytes& b) { Put32(b, kResourceRvaAt, 0x5000); },
       "resource directory at RVA 0x5000 lies in no section's data"},
      {"resources longer than their section",
       [](Bytes& b) { Put32(b, kResourceRvaAt + 4, 0x100000); },
       "resource directory at RVA 0x1000 (1048576 bytes) runs past the data of its section"},
      {"section data cut off", [](Bytes& b) { b.resize(kSectionAt + 16); },
       "resource directory at 0x200"},
      {"more root entries than fit", [](Bytes& b) { Put16(b, kSectionAt + 14, 0xffff); },
       "entries of the type directory at 0x10 (524288 bytes) lies beyond the end of the resource "
       "directory"},
      {"subdirectory far outside",
       [](Bytes& b) { Put32(b, kRootEntriesAt + 4, 0x80000000u | 0x7ffffff0u); },
       "name directory at 0x7ffffffc"},
      {"a directory inside itself", [](Bytes& b) { Put32(b, kRootEntriesAt + 8 + 4, 0x80000000u); },
       "language entry of #10/PICTURE points at a directory instead of data"},
      {"data where a directory belongs", [](Bytes& b) { b[kRootEntriesAt + 7] &= 0x7f; },
       "entry PICTURE of a type directory points at data instead of a directory"},
      {"name far outside", [](Bytes& b) { Put32(b, kRootEntriesAt, 0x80000000u | 0x7fff0000u); },
       "resource name at 0x7fff0000"},
      {"numeric identifier too large", [](Bytes& b) { Put32(b, kRootEntriesAt + 8, 0x10000); },
       "resource identifier 0x10000 out of range"},
      {"data in no section", [&](Bytes& b) { Put32(b, data_entries[0], 0x90000); },
       "data of resource PICTURE/#1 at RVA 0x90000 lies in no section's data"},
      {"data longer than its section", [&](Bytes& b) { Put32(b, data_entries[0] + 4, 0x10000); },
       "runs past the data of its section"},
      {"data entry outside the directory",
       [&](Bytes& b) {
         // The language directory's one entry of PICTURE/#1 sits just before its data entry.
         Put32(b, data_entries[0] - 4, 0x7ffffff0);
       },
       "data entry at 0x7ffffff0"},
  };
  // Shows first that the undamaged image reads, so that an error below comes from the damage.
  ASSERT_NO_THROW(ReadPeResources(good));
  for (const Case& c : cases) {
    Bytes image = good;
    c.damage(image);
    try {
      ReadPeResources(image);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const PeError& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

// Directories shared by every entry of the level above multiply: a small section can describe
// more resources, or entries, than any executable has.
TEST(ReadPeResources, SharedDirectoriesAreRefusedBeforeTheyMultiply) {
  // Builds three directories of `fan_out` numbered entries, where all entries of a level lead to
  // the same place below. With 300, a directory takes 2416 bytes and the section 7268, yet it
  // describes 300 * 300 * 300 = 27 million resources.
  auto shared = [](std::uint32_t fan_out, bool with_data) {
    Bytes section(3 * (16 + 8 * std::size_t{fan_out}) + 16 + 4);
    const std::uint32_t size = 16 + 8 * fan_out;
    const std::uint32_t data_entry = 3 * size;
    for (std::uint32_t level = 0; level < 3; ++level) {
      const std::uint32_t at = level * size;
      const bool last = level == 2;
      // An empty last level leaves no resource to count, so only the limit on entries can stop the
      // read: 520 + 520 * 520 is 270920, above 262144.
      Put16(section, at + 14, last && !with_data ? 0 : fan_out);
      for (std::uint32_t i = 0; i < fan_out; ++i) {
        Put32(section, at + 16 + 8 * i, i + 1);
        Put32(section, at + 16 + 8 * i + 4, last ? data_entry : 0x80000000u | (at + size));
      }
    }
    Put32(section, data_entry, kSectionRva + data_entry + 16);
    Put32(section, data_entry + 4, 4);
    return PeImage(section);
  };
  struct Case {
    std::uint32_t fan_out;
    bool with_data;
    std::string error;
  };
  const Case cases[] = {
      {300, true, "more than 65536 resources"},
      {520, false, "resource directory has more than 262144 entries in all"},
  };
  for (const Case& c : cases) {
    try {
      ReadPeResources(shared(c.fan_out, c.with_data));
      ADD_FAILURE() << c.fan_out << ": no error";
    } catch (const PeError& error) {
      // Compares the whole message, unlike the substring search of the test above.
      EXPECT_EQ(error.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace rescheck
