/*
 * Tests the resource checks on sets of resources built in memory. GoodResources makes a set that
 * passes, a case changes it through the small editing helpers, and Check returns the messages,
 * which Joined turns into one string. One test expects no message for the untouched set, one
 * expects none for harmless variations, and the last expects a particular message for each fault.
 * The manifest is read from the real file, so edits that search for its text have to be kept in
 * step with it.
 */
#include "tools/rescheck/checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescheck {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds its own bytes, so a case can damage one resource without touching kForm or another set.
struct Owned {
  ResourceId type;
  ResourceId name;
  Bytes data;
};

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Writes the low size bytes of value, lowest first, over bytes that must already exist; it never
// grows the vector. For example 4265, which is 0x10A9, becomes A9 10 00 00 with size 4.
void Put(Bytes& bytes, std::size_t offset, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Serves both as the resource and as the layout stream it is compared with. It is 13 bytes long,
// so the last one is byte 12, as the expected messages say.
const Bytes kForm = {'T', 'P', 'F', '0', 6, 'T', 'F', 'o', 'r', 'm', '1', 0, 0};

// Just the signature and header chunk, with a zero checksum and no image data. The length is 33
// bytes whatever the size, so swapping one for another leaves the group's byte count right. Byte
// 24 is the bit depth and byte 25 the colour type, 6 for RGBA.
Bytes Png(std::uint32_t size) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers highest byte first, so Put cannot be used here.
  for (int twice = 0; twice < 2; ++twice) {  // Width and height.
    for (int shift = 24; shift >= 0; shift -= 8)
      png.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return png;
}

// An uncompressed 32-bit icon bitmap: header, colour rows, AND mask rows padded to four bytes.
Bytes Bitmap(std::uint32_t size) {
  // For 16 pixels: 40 + 1024 + 64 = 1128 bytes, as a mask row of 2 bytes is padded to 4. For 32
  // pixels: 40 + 4096 + 128 = 4264. Fields not set below stay zero, among them the compression at
  // offset 16.
  Bytes bitmap(40 + size * size * 4 + (size + 31) / 32 * 4 * size);
  Put(bitmap, 0, 40, 4);
  Put(bitmap, 4, size, 4);
  // An icon's header counts the colour rows and the mask rows together, hence twice the height.
  Put(bitmap, 8, 2 * size, 4);
  Put(bitmap, 12, 1, 2);
  Put(bitmap, 14, 32, 2);
  return bitmap;
}

std::string ReadManifest() {
  // Binary mode keeps the line ends and any byte order mark as they are in the file.
  std::ifstream in(HOROSCOPE_MANIFEST, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " HOROSCOPE_MANIFEST);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the executable carries: the form, the icon images #1 to #6 and their group, the
// manifest of the shell.
std::vector<Owned> GoodResources() {
  // The form has to stay first, because some cases reach it through front().
  std::vector<Owned> resources = {
      {ResourceId::Number(kRtRcData), ResourceId::Name("TFORM1"), kForm}};
  const std::uint32_t sizes[] = {256, 128, 64, 48, 32, 16};
  // Three little-endian words: 0, the type 1 for icons, and the count of 6. The 14-byte entries
  // follow, so entry i starts at 6 + 14 * i.
  Bytes group = {0, 0, 1, 0, 6, 0};
  for (std::uint16_t i = 0; i < 6; ++i) {
    const std::uint32_t size = sizes[i];
    Bytes image = size == 256 ? Png(size) : Bitmap(size);
    Bytes entry(14);
    // One byte cannot hold 256, which becomes 0 here, the icon format's way of writing it.
    Put(entry, 0, size & 0xff, 1);
    Put(entry, 1, size & 0xff, 1);
    Put(entry, 4, 1, 2);
    Put(entry, 6, 32, 2);
    Put(entry, 8, static_cast<std::uint32_t>(image.size()), 4);
    // This number ties the entry to its icon resource: #1 is the 256 image and #6 the 16 one.
    Put(entry, 12, i + 1u, 2);
    group.insert(group.end(), entry.begin(), entry.end());
    resources.push_back({ResourceId::Number(kRtIcon), ResourceId::Number(i + 1), image});
  }
  resources.push_back({ResourceId::Number(kRtGroupIcon), ResourceId::Name("MAINICON"), group});
  resources.push_back(
      {ResourceId::Number(kRtManifest), ResourceId::Number(1), ToBytes(ReadManifest())});
  return resources;
}

std::vector<std::string> Check(const std::vector<Owned>& owned) {
  std::vector<Resource> resources;
  for (const Owned& o : owned) resources.push_back({o.type, o.name, 0, o.data});
  // The reference is always kForm, so changes to the form resource show up as differences.
  return CheckResources(resources, kForm);
}

// Gives the first match for editing in place. The reference is good only until resources are added
// or removed. A missing resource throws, so a wrong case cannot go unnoticed.
Bytes& Data(std::vector<Owned>& resources, std::uint16_t type, const ResourceId& name) {
  for (Owned& o : resources) {
    if (o.type == ResourceId::Number(type) && o.name == name) return o.data;
  }
  throw std::logic_error("no such resource in the fixture");
}
Bytes& Group(std::vector<Owned>& r) { return Data(r, kRtGroupIcon, ResourceId::Name("MAINICON")); }
Bytes& Icon(std::vector<Owned>& r, std::uint16_t id) {
  return Data(r, kRtIcon, ResourceId::Number(id));
}
// Replaces the first occurrence only. It throws if the text is absent, since an edit that changed
// nothing would leave a case testing the good manifest.
void EditManifest(std::vector<Owned>& r, std::string_view from, std::string_view to) {
  Bytes& data = Data(r, kRtManifest, ResourceId::Number(1));
  std::string text = ToText(data);
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("manifest lacks " + std::string(from));
  text.replace(at, from.size(), to);
  data = ToBytes(text);
}
void Erase(std::vector<Owned>& r, std::uint16_t type) {
  std::erase_if(r, [type](const Owned& o) { return o.type == ResourceId::Number(type); });
}

// An empty string means no faults; comparing text lets a failed test print the messages
// themselves.
std::string Joined(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  return text;
}

TEST(CheckResources, TheShellsManifestWithTheFormAndASixImageIconPasses) {
  EXPECT_EQ(Joined(Check(GoodResources())), "");
}

TEST(CheckResources, VariantsThatAreStillRightPass) {
  // The manifest edits change the spelling but not the meaning in XML: a byte order mark, a
  // character reference for the full stop, other quotes and spacing, the case of the encoding
  // name, and a namespace prefix.
  const std::function<void(std::vector<Owned>&)> variants[] = {
      [](auto& r) { EditManifest(r, "<?xml", "\xef\xbb\xbf<?xml"); },
      [](auto& r) { EditManifest(r, "here.</description>", "here&#46;</description>"); },
      [](auto& r) { EditManifest(r, "level=\"asInvoker\"", "level = 'asInvoker'"); },
      [](auto& r) { EditManifest(r, "encoding=\"UTF-8\"", "encoding=\"utf-8\""); },
      [](auto& r) {
        // Start and end tag are both renamed, or the document would no longer be well formed.
        EditManifest(r, "<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">",
                     "<v3:trustInfo xmlns:v3=\"urn:schemas-microsoft-com:asm.v3\">");
        EditManifest(r, "</trustInfo>", "</v3:trustInfo>");
      },
      // The order of the images in the group is free.
      [](auto& r) {
        // Swaps the first entry, bytes 6 to 19, with the last. Each entry carries its icon number
        // along, so it still points to the right image.
        std::swap_ranges(Group(r).begin() + 6, Group(r).begin() + 20, Group(r).end() - 14);
      },
  };
  for (std::size_t i = 0; i < std::size(variants); ++i) {
    std::vector<Owned> resources = GoodResources();
    variants[i](resources);
    EXPECT_EQ(Joined(Check(resources)), "") << "variant " << i;
  }
}

TEST(CheckResources, EachFaultIsReported) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Owned>&)> change;
    // May be just part of a message, or several whole ones joined by line feeds in the order they
    // are reported.
    std::string fault;
  };
  const Case cases[] = {
      {"form differs in its last byte",
       [](auto& r) { Data(r, kRtRcData, ResourceId::Name("TFORM1")).back() ^= 1; },
       "RCDATA TFORM1 (13 bytes) differs from the layout stream (13 bytes) from byte 12"},
      {"form cut short", [](auto& r) { Data(r, kRtRcData, ResourceId::Name("TFORM1")).pop_back(); },
       "RCDATA TFORM1 (12 bytes) differs from the layout stream (13 bytes) from byte 12"},
      {"form under another name", [](auto& r) { r.front().name = ResourceId::Name("TFORM2"); },
       "no RCDATA resource TFORM1"},
      {"form in two languages", [](auto& r) { r.push_back(r.front()); },
       "2 resources for RCDATA resource TFORM1"},
      {"no icon group", [](auto& r) { Erase(r, kRtGroupIcon); }, "no icon group MAINICON"},
      {"icon group under a number",
       [](auto& r) {
         // The group's data stays valid, so only the lookup by name can fail.
         for (Owned& o : r) {
           if (o.type == ResourceId::Number(kRtGroupIcon)) o.name = ResourceId::Number(1);
         }
       },
       "no icon group MAINICON"},
      {"group of five",
       [](auto& r) {
         // Count and length are lowered together, so the directory stays valid and is reported as
         // incomplete. The next case cuts the length alone, which makes it invalid.
         Group(r)[4] = 5;
         Group(r).resize(6 + 5 * 14);
       },
       "icon group MAINICON has 5 images, expected 6\n"
       "icon group MAINICON lacks the 16x16 image"},
      {"group shorter than its count", [](auto& r) { Group(r).resize(6 + 5 * 14); },
       "icon group MAINICON is not a valid icon directory"},
      {"24 bits per pixel", [](auto& r) { Group(r)[6 + 14 * 2 + 6] = 24; },
       "MAINICON image 64x64 (icon #3) has 24 bits per pixel"},
      {"256 as a bitmap",
       [](auto& r) {
         Icon(r, 1) = Bitmap(256);
         // The entry's byte count follows the new image, so that the storage format is what is
         // wrong here and not the size. The other cases that change an image's length do the same.
         Put(Group(r), 6 + 8, static_cast<std::uint32_t>(Bitmap(256).size()), 4);
       },
       "MAINICON image 256x256 (icon #1) is not stored as PNG"},
      {"PNG of the wrong size", [](auto& r) { Icon(r, 1) = Png(128); },
       "MAINICON image 256x256 (icon #1) is not a 256x256 PNG with 8-bit RGBA"},
      {"PNG without alpha", [](auto& r) { Icon(r, 1)[25] = 2; },
       "is not a 256x256 PNG with 8-bit RGBA"},
      {"48 as PNG",
       [](auto& r) {
         Icon(r, 4) = Png(48);
         Put(Group(r), 6 + 14 * 3 + 8, static_cast<std::uint32_t>(Png(48).size()), 4);
       },
       "MAINICON image 48x48 (icon #4) is stored as PNG, not as a bitmap"},
      {"bitmap without its AND mask",
       [](auto& r) {
         // Drops the 64 mask bytes: 1128 - 64 = 1064.
         Icon(r, 6).resize(40 + 16 * 16 * 4);
         Put(Group(r), 6 + 14 * 5 + 8, 40 + 16 * 16 * 4, 4);
       },
       "MAINICON image 16x16 (icon #6) has 1064 bytes, expected 1128"},
      {"group entry disagrees with the data",
       [](auto& r) { Put(Group(r), 6 + 14 * 4 + 8, 4265, 4); },
       "MAINICON image 32x32 (icon #5) has 4264 bytes where its group entry says 4265"},
      {"compressed bitmap", [](auto& r) { Put(Icon(r, 2), 16, 3, 4); },
       "MAINICON image 128x128 (icon #2) lacks the BITMAPINFOHEADER of an uncompressed 32-bit "
       "128x128 icon"},
      {"bitmap of the wrong height", [](auto& r) { Put(Icon(r, 2), 8, 128, 4); },
       "lacks the BITMAPINFOHEADER"},
      {"missing image",
       [](auto& r) {
         // The group still lists #3, so its entry now points to nothing.
         std::erase_if(r, [](const Owned& o) {
           return o.type == ResourceId::Number(kRtIcon) && o.name == ResourceId::Number(3);
         });
       },
       "no icon resource for MAINICON image 64x64 (icon #3)"},
      {"one size twice",
       [](auto& r) {
         // Turns the 48 entry, #4, into a second 32. The genuine 32 comes after it, so the message
         // names #5, the later of the two.
         Group(r)[6 + 14 * 3] = 32;
         Group(r)[6 + 14 * 3 + 1] = 32;
       },
       "MAINICON image 32x32 (icon #5) is there twice"},
      {"a size that does not belong", [](auto& r) { Group(r)[6 + 14 * 3] = 40; },
       "MAINICON image 40x48 (icon #4) has a size that does not belong in the group"},
      {"no manifest", [](auto& r) { Erase(r, kRtManifest); }, "no manifest (type 24, #1)"},
      {"manifest in UTF-16",
       [](auto& r) {
         Bytes& data = Data(r, kRtManifest, ResourceId::Number(1));
         // The UTF-16 little-endian mark; 0xFF never occurs in UTF-8. The bytes go into a new
         // vector because data is being walked in the loop.
         Bytes wide = {0xff, 0xfe};
         for (std::uint8_t c : data) wide.insert(wide.end(), {c, 0});
         data = wide;
       },
       "manifest is not UTF-8"},
      {"manifest with an overlong UTF-8 form",
       [](auto& r) { EditManifest(r, "here.", std::string("here\xc0\xae")); },
       "manifest is not UTF-8"},
      {"manifest declaring another encoding",
       [](auto& r) { EditManifest(r, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""); },
       "manifest declares the encoding ISO-8859-1"},
      {"manifest cut short",
       [](auto& r) { Data(r, kRtManifest, ResourceId::Number(1)).resize(500); },
       "manifest: XML error at byte 500"},
      {"manifest with a mismatched end tag",
       [](auto& r) { EditManifest(r, "</dependency>", "</dependentAssembly>"); },
       "end tag does not match dependency"},
      {"manifest nested without end",
       [](auto& r) {
         // The elements replace the closing tag and are never closed. The depth limit has to stop
         // the parser before it reaches the end and complains about that instead.
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "<a>";
         EditManifest(r, "</assembly>", deep);
       },
       "elements nested too deeply"},
      {"another identity", [](auto& r) { EditManifest(r, "YourApp", "MyApp"); },
       "manifest lacks the assembly identity CompanyName.ProductName.YourApp 1.0.0.0"},
      {"another description", [](auto& r) { EditManifest(r, "here.<", "here<"); },
       "manifest lacks the description"},
      {"Common Controls 5",
       [](auto& r) { EditManifest(r, "version=\"6.0.0.0\"", "version=\"5.82.0.0\""); },
       "manifest lacks the dependency on Common Controls 6.0.0.0"},
      {"Common Controls outside a dependency",
       [](auto& r) {
         // Renaming both tags keeps the XML well formed and the Common Controls identity in place,
         // so only its parent element is wrong.
         EditManifest(r, "<dependency>", "<dependencies>");
         EditManifest(r, "</dependency>", "</dependencies>");
       },
       "manifest lacks the dependency on Common Controls 6.0.0.0"},
      {"elevation", [](auto& r) { EditManifest(r, "asInvoker", "requireAdministrator"); },
       "manifest lacks the one requested execution level asInvoker without uiAccess"},
      {"uiAccess", [](auto& r) { EditManifest(r, "uiAccess=\"false\"", "uiAccess=\"true\""); },
       "manifest lacks the one requested execution level asInvoker without uiAccess"},
      {"no Windows 8.1",
       [](auto& r) { EditManifest(r, "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{}"); },
       "manifest lacks the supported OS Windows 8.1"},
      {"supported OS outside the compatibility section",
       [](auto& r) {
         // The trailing space matches a start tag that has attributes. The OS entries themselves
         // stay, but outside the section that gives them effect.
         EditManifest(r, "<compatibility ", "<compatibilities ");
         EditManifest(r, "</compatibility>", "</compatibilities>");
       },
       "manifest lacks the supported OS Windows Vista"},
      {"DPI awareness",
       [](auto& r) {
         // The closing tag is put back at the end of the replacement, which makes this an
         // insertion just before it.
         EditManifest(r, "</assembly>",
                      "<application xmlns=\"urn:schemas-microsoft-com:asm.v3\"><windowsSettings>"
                      "<dpiAware>true</dpiAware></windowsSettings></application></assembly>");
       },
       "manifest declares DPI awareness"},
      {"per-monitor DPI awareness",
       [](auto& r) {
         // Neither the prefix nor the namespace is the usual one, so the setting has to be found
         // by its local name.
         EditManifest(
             r, "</assembly>",
             "<application><windowsSettings><ws:dpiAwareness xmlns:ws=\"urn:x\">PerMonitorV2"
             "</ws:dpiAwareness></windowsSettings></application></assembly>");
       },
       "manifest declares DPI awareness"},
      {"version information",
       [](auto& r) {
         // Being there is the fault: the data is empty and does not matter.
         r.push_back({ResourceId::Number(kRtVersion), ResourceId::Number(1), {}});
       },
       "version information present (#1)"},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case, so no damage carries over to the next.
    std::vector<Owned> resources = GoodResources();
    c.change(resources);
    // A substring search: other messages may appear beside the expected one without failing the
    // case.
    EXPECT_NE(Joined(Check(resources)).find(c.fault), std::string::npos)
        << c.what << " gave:\n"
        << Joined(Check(resources));
  }
}

}  // namespace
}  // namespace rescheck
