/*
 * Compares the resources found in an executable with fixed expectations and gathers a sentence per
 * deviation. CheckResources runs the form, icon and manifest checks over the same list and then
 * looks for version information. The checks append to one shared Faults vector instead of
 * throwing, so a single run can report problems from several areas. They fetch their resources
 * through FindOne, which records the fault itself when there is not exactly one match, so a null
 * result just means stop or skip.
 */
#include "tools/rescheck/checks.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "tools/rescheck/xml.h"

namespace rescheck {

namespace {

using Faults = std::vector<std::string>;
using Data = std::span<const std::uint8_t>;

// The size is both width and height in pixels. For 16 the bitmap takes 40 header bytes, 16 * 16 *
// 4 = 1024 of colour and 16 mask rows of 2 bytes padded to 4, which is 64: 1128 in all.
struct IconImage {
  int size;
  std::optional<std::uint32_t> bitmap_bytes;  // None: stored as PNG.
};
// Bitmaps are a BITMAPINFOHEADER, 32-bit colour rows and the 1-bit AND mask, rows padded to
// four bytes.
constexpr IconImage kIconImages[] = {
    {256, std::nullopt}, {128, 67'624}, {64, 16'936}, {48, 9'640}, {32, 4'264}, {16, 1'128},
};
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The name only serves the fault message; the identifier is compared character by character with
// the manifest's Id attribute, so other letter case counts as missing.
constexpr std::string_view kSupportedOs[][2] = {
    {"Windows Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
    {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
    {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
    {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
    {"Windows 10", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
};

// Little-endian value of up to four bytes, built from the highest byte down: 10 02 gives 0x02
// first, then 0x0210. There is no bounds check, so callers must have tested the size of the data
// first.
std::uint32_t Le(Data data, std::size_t offset, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[offset + static_cast<unsigned>(i)];
  return value;
}
// Big-endian counterpart for PNG fields: 00 00 01 00 is 256. It too relies on the caller's size
// check.
std::uint32_t Be32(Data data, std::size_t offset) {
  return std::uint32_t{data[offset]} << 24 | std::uint32_t{data[offset + 1]} << 16 |
         std::uint32_t{data[offset + 2]} << 8 | data[offset + 3];
}

// The one resource of that type and name, in any language; a fault when there is none or more.
const Resource* FindOne(const std::vector<Resource>& resources, std::uint16_t type,
                        const ResourceId& name, std::string_view what, Faults& faults) {
  const Resource* found = nullptr;
  int count = 0;
  for (const Resource& resource : resources) {
    if (resource.type == ResourceId::Number(type) && resource.name == name) {
      found = &resource;
      ++count;
    }
  }
  if (count == 1) return found;
  faults.push_back(count == 0 ? "no " + std::string(what)
                              : std::to_string(count) + " resources for " + std::string(what));
  return nullptr;
}

void CheckForm(const std::vector<Resource>& resources, Data form, Faults& faults) {
  const Resource* resource =
      FindOne(resources, kRtRcData, ResourceId::Name("TFORM1"), "RCDATA resource TFORM1", faults);
  if (resource == nullptr || std::ranges::equal(resource->data, form)) return;
  // The data is known to differ here, so the mismatch is either a byte or the end of the shorter
  // range. A resource of 100 bytes that is just the start of a 120-byte stream is reported as
  // differing from byte 100.
  const auto [differs, ignored] = std::ranges::mismatch(resource->data, form);
  faults.push_back("RCDATA TFORM1 (" + std::to_string(resource->data.size()) +
                   " bytes) differs from the layout stream (" + std::to_string(form.size()) +
                   " bytes) from byte " + std::to_string(differs - resource->data.begin()));
}

// One image of the group: its directory entry's claims against the RT_ICON data.
void CheckIconImage(const IconImage& expected, Data image, const std::string& where,
                    Faults& faults) {
  const int n = expected.size;
  // 33 bytes cover the 8-byte signature and a whole IHDR chunk (length 4, type 4, fields 13,
  // checksum 4), so the reads up to byte 25 stay in range. Width is at 16, height at 20, bit depth
  // at 24 and colour type at 25, where 6 is RGB with alpha.
  if (!expected.bitmap_bytes) {
    // A PNG starts with its signature and the IHDR chunk: width, height, depth, colour type.
    if (image.size() < 33 || !std::ranges::equal(image.first(8), kPngSignature)) {
      faults.push_back(where + " is not stored as PNG");
    } else if (Be32(image, 16) != static_cast<std::uint32_t>(n) ||
               Be32(image, 20) != static_cast<std::uint32_t>(n) || image[24] != 8 ||
               image[25] != 6) {
      faults.push_back(where + " is not a " + std::to_string(n) + "x" + std::to_string(n) +
                       " PNG with 8-bit RGBA");
    }
    return;
  }
  if (image.size() >= 8 && std::ranges::equal(image.first(8), kPngSignature)) {
    faults.push_back(where + " is stored as PNG, not as a bitmap");
    return;
  }
  // The exact size comes before the header test because it also guarantees the bytes read there:
  // the smallest expected bitmap has 1128, and the header reads end at byte 19.
  if (image.size() != *expected.bitmap_bytes) {
    faults.push_back(where + " has " + std::to_string(image.size()) + " bytes, expected " +
                     std::to_string(*expected.bitmap_bytes));
    return;
  }
  // An icon's bitmap header counts the colour rows and the mask rows together, so its height is
  // double: 64 for a 32x32 image. The other fields are header size, one plane, 32 bits per pixel
  // and no compression.
  const bool header_right = Le(image, 0, 4) == 40 && Le(image, 4, 4) == std::uint32_t(n) &&
                            Le(image, 8, 4) == 2u * std::uint32_t(n) && Le(image, 12, 2) == 1 &&
                            Le(image, 14, 2) == 32 && Le(image, 16, 4) == 0;
  if (!header_right) {
    faults.push_back(where + " lacks the BITMAPINFOHEADER of an uncompressed 32-bit " +
                     std::to_string(n) + "x" + std::to_string(n) + " icon");
  }
}

void CheckIcon(const std::vector<Resource>& resources, Faults& faults) {
  const Resource* group =
      FindOne(resources, kRtGroupIcon, ResourceId::Name("MAINICON"), "icon group MAINICON", faults);
  if (group == nullptr) return;
  const Data header = group->data;
  // The order of these tests matters: the fixed 6 bytes (reserved, type 1, image count) must be
  // there before they are read, and the count then sets the length needed, with 14 bytes per
  // entry. Six images need 6 + 84 = 90 bytes.
  if (header.size() < 6 || Le(header, 0, 2) != 0 || Le(header, 2, 2) != 1 ||
      header.size() < 6 + 14 * Le(header, 4, 2)) {
    faults.push_back("icon group MAINICON is not a valid icon directory");
    return;
  }
  const std::uint32_t count = Le(header, 4, 2);
  if (count != std::size(kIconImages)) {
    faults.push_back("icon group MAINICON has " + std::to_string(count) + " images, expected " +
                     std::to_string(std::size(kIconImages)));
  }
  std::set<int> seen;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 14 * std::size_t{i};
    // Width and height are single bytes, which cannot hold 256, so 0 stands for it.
    const int width = header[entry] == 0 ? 256 : header[entry];
    const int height = header[entry + 1] == 0 ? 256 : header[entry + 1];
    const std::uint32_t bits = Le(header, entry + 6, 2);
    const std::uint32_t bytes = Le(header, entry + 8, 4);
    const auto id = static_cast<std::uint16_t>(Le(header, entry + 12, 2));
    const std::string where = "MAINICON image " + std::to_string(width) + "x" +
                              std::to_string(height) + " (icon #" + std::to_string(id) + ")";
    const auto expected = std::ranges::find(kIconImages, width, &IconImage::size);
    // Rejected before the set of seen sizes is updated, so a 48x32 entry does not hide a missing
    // 48x48 image.
    if (width != height || expected == std::end(kIconImages)) {
      faults.push_back(where + " has a size that does not belong in the group");
      continue;
    }
    if (!seen.insert(width).second) faults.push_back(where + " is there twice");
    if (bits != 32) faults.push_back(where + " has " + std::to_string(bits) + " bits per pixel");
    const Resource* image =
        FindOne(resources, kRtIcon, ResourceId::Number(id), "icon resource for " + where, faults);
    // FindOne has recorded the fault. The size stays among those seen, so the image is not also
    // reported as lacking.
    if (image == nullptr) continue;
    if (image->data.size() != bytes) {
      faults.push_back(where + " has " + std::to_string(image->data.size()) +
                       " bytes where its group entry says " + std::to_string(bytes));
    }
    CheckIconImage(*expected, image->data, where, faults);
  }
  for (const IconImage& image : kIconImages) {
    if (!seen.contains(image.size)) {
      faults.push_back("icon group MAINICON lacks the " + std::to_string(image.size) + "x" +
                       std::to_string(image.size) + " image");
    }
  }
}

// Walks the bytes one sequence at a time; empty data passes. Lead bytes 0xc0 and 0xc1 are refused
// because they could only start overlong two-byte forms, and those from 0xf5 up because they would
// exceed U+10FFFF.
bool IsUtf8(Data data) {
  std::size_t i = 0;
  while (i < data.size()) {
    const std::uint8_t lead = data[i];
    int length = 0;
    std::uint32_t c = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xc2 && lead < 0xe0) {
      length = 2, c = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead < 0xf0) {
      length = 3, c = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead < 0xf5) {
      length = 4, c = lead & 0x07u;
    } else {
      return false;
    }
    if (data.size() - i < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const std::uint8_t next = data[i + static_cast<std::size_t>(k)];
      if ((next & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: e2 82 ac starts with 2, becomes 0x82 and ends as
      // 0x20ac.
      c = c << 6 | (next & 0x3fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10ffff)) ||
        (c >= 0xd800 && c < 0xe000)) {
      return false;
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// The elements reached from `from` along `path`, following every branch.
void FindAll(const XmlElement& from, std::span<const std::string_view> path,
             std::vector<const XmlElement*>& found) {
  // Each level of recursion uses up one name, so an empty path means the wanted element was
  // reached. The name of the starting element is never compared, so the caller has to check the
  // root's name itself.
  if (path.empty()) {
    found.push_back(&from);
    return;
  }
  for (const XmlElement& child : from.children) {
    if (child.name == path.front()) FindAll(child, path.subspan(1), found);
  }
}
std::vector<const XmlElement*> FindAll(const XmlElement& from,
                                       std::initializer_list<std::string_view> path) {
  std::vector<const XmlElement*> found;
  FindAll(from, std::span(path.begin(), path.size()), found);
  return found;
}

bool HasAttributes(const XmlElement& element,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> wanted) {
  return std::ranges::all_of(wanted, [&](const auto& pair) {
    const std::string* value = element.Attribute(pair.first);
    return value != nullptr && *value == pair.second;
  });
}

// Searches the whole subtree including the element itself and goes by name alone, so any value
// counts, even one that turns awareness off.
bool DeclaresDpiAwareness(const XmlElement& element) {
  if (element.name == "dpiAware" || element.name == "dpiAwareness") return true;
  return std::ranges::any_of(element.children, DeclaresDpiAwareness);
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void CheckManifest(const std::vector<Resource>& resources, Faults& faults) {
  const Resource* resource =
      FindOne(resources, kRtManifest, ResourceId::Number(1), "manifest (type 24, #1)", faults);
  if (resource == nullptr) return;
  // Tested before parsing because the parser copies bytes above 0x7f through without checking
  // them.
  if (!IsUtf8(resource->data)) {
    faults.push_back("manifest is not UTF-8");
    return;
  }
  XmlDocument document;
  try {
    document = ParseXml(std::string_view(reinterpret_cast<const char*>(resource->data.data()),
                                         resource->data.size()));
  } catch (const XmlError& error) {
    faults.push_back("manifest: " + std::string(error.what()));
    return;
  }
  // Upper-cased by hand for ASCII only, so utf-8 matches whatever the locale. An empty encoding
  // passes, since XML that declares none is read as UTF-8 by default.
  std::string encoding = document.encoding;
  std::ranges::transform(encoding, encoding.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  if (!encoding.empty() && encoding != "UTF-8") {
    faults.push_back("manifest declares the encoding " + document.encoding);
  }
  const XmlElement& root = document.root;
  if (root.name != "assembly") {
    faults.push_back("manifest's root element is " + root.name + ", not assembly");
    return;
  }
  auto require = [&](bool ok, const std::string& what) {
    if (!ok) faults.push_back("manifest lacks " + what);
  };
  auto any_has = [](const std::vector<const XmlElement*>& elements, auto wanted) {
    return std::ranges::any_of(elements, [&](const XmlElement* e) { return wanted(*e); });
  };

  require(any_has(FindAll(root, {"assemblyIdentity"}),
                  [](const XmlElement& e) {
                    return HasAttributes(e, {{"version", "1.0.0.0"},
                                             {"processorArchitecture", "*"},
                                             {"name", "CompanyName.ProductName.YourApp"},
                                             {"type", "win32"}});
                  }),
          "the assembly identity CompanyName.ProductName.YourApp 1.0.0.0");
  require(any_has(FindAll(root, {"description"}),
                  [](const XmlElement& e) {
                    return Trimmed(e.text) == "Your application description here.";
                  }),
          "the description");
  require(any_has(FindAll(root, {"dependency", "dependentAssembly", "assemblyIdentity"}),
                  [](const XmlElement& e) {
                    return HasAttributes(e, {{"type", "win32"},
                                             {"name", "Microsoft.Windows.Common-Controls"},
                                             {"version", "6.0.0.0"},
                                             {"processorArchitecture", "*"},
                                             {"publicKeyToken", "6595b64144ccf1df"},
                                             {"language", "*"}});
                  }),
          "the dependency on Common Controls 6.0.0.0");
  const auto levels =
      FindAll(root, {"trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel"});
  // Exactly one element is required, so a second one fails even if identical. The size test also
  // protects front() from an empty list.
  require(levels.size() == 1 &&
              HasAttributes(*levels.front(), {{"level", "asInvoker"}, {"uiAccess", "false"}}),
          "the one requested execution level asInvoker without uiAccess");
  const auto systems = FindAll(root, {"compatibility", "application", "supportedOS"});
  for (const auto& [system, id] : kSupportedOs) {
    require(any_has(systems,
                    [wanted = id](const XmlElement& e) {
                      return HasAttributes(e, {{"Id", wanted}});
                    }),
            "the supported OS " + std::string(system));
  }
  if (DeclaresDpiAwareness(root)) faults.push_back("manifest declares DPI awareness");
}

}  // namespace

std::vector<std::string> CheckResources(const std::vector<Resource>& resources, Data form) {
  Faults faults;
  CheckForm(resources, form, faults);
  CheckIcon(resources, faults);
  CheckManifest(resources, faults);
  // No FindOne here: any match at all is a fault, and each one gets its own sentence.
  for (const Resource& resource : resources) {
    if (resource.type == ResourceId::Number(kRtVersion)) {
      faults.push_back("version information present (" + resource.name.ToString() + ")");
    }
  }
  return faults;
}

}  // namespace rescheck
