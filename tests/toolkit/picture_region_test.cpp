// A picture decoded for a region must load or fail exactly as the whole picture does, and show
// the same pixels inside the region: every kind of JPEG the decoder has a path for, and every
// input the fuzzers keep (their regression fixtures and the seeds they start from).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <ios>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it; jerror.h has the message codes.
#include <jerror.h>
#include <jpeglib.h>

#include "testkit/jpeg_writer.h"
#include "testkit/temp_dir.h"
#include "toolkit/exception.h"
#include "toolkit/jpeg/jpeg_format.h"
#include "toolkit/picture.h"

namespace toolkit {
namespace {

using testing_support::EncodeJpeg;
using testing_support::JpegColour;
using testing_support::JpegOptions;
using testing_support::RestartMarkerNear;
using testing_support::WithDimensions;
using testing_support::WithLastScanRepeated;
using testing_support::WithLosslessHeaders;
using testing_support::WithRestartOutOfTurn;
using testing_support::WithScanCut;
using testing_support::WriteFile;

// The picture area of the window, a small region that is no multiple of any iMCU, one that ends
// with an iMCU row, whose last rows take from the next, and an empty one, for which no row is
// decoded at all.
constexpr PictureRegion kRegions[] = {{268, 262}, {37, 21}, {40, 32}, {0, 0}};

struct Loaded {
  std::optional<std::string> error;
  int width = 0;
  int height = 0;
  const Raster* raster = nullptr;
};

// JPEG decoded without the region path, as on a libjpeg it is not proven on.
const PictureFormats& WholeDecodeFormats() {
  static const PictureFormats formats = [] {
    PictureFormats whole;
    PictureFormat format = JpegFormat();
    format.decode = DecodeJpegWhole;
    whole.Register(format);
    return whole;
  }();
  return formats;
}

// Loads 1.jpg of the current directory as the window does, into `picture`; with `whole_decode`,
// without the region path.
Loaded Load(TPicture& picture, bool whole_decode = false) {
  Loaded loaded;
  try {
    if (whole_decode) {
      picture.LoadFromFile("1.jpg", WholeDecodeFormats());
    } else {
      picture.LoadFromFile("1.jpg");
    }
  } catch (const Exception& error) {
    loaded.error = error.what();
    return loaded;
  }
  loaded.width = picture.Width();
  loaded.height = picture.Height();
  loaded.raster = picture.Graphic();
  return loaded;
}

// Loads 1.jpg whole and for each region, on the region path and off it, and compares.
void ExpectSameOutcomeAndVisiblePixels() {
  ASSERT_TRUE(JpegRegionPathProven()) << "this libjpeg is none the region path is proven on";
  TPicture whole_picture;
  const Loaded whole = Load(whole_picture);
  for (const PictureRegion& region : kRegions) {
    for (const bool whole_decode : {false, true}) {
      SCOPED_TRACE(testing::Message() << "region " << region.width << " x " << region.height
                                      << (whole_decode ? ", whole decode" : ", region path"));
      TPicture picture;
      picture.SetVisibleRegion([region] { return region; });
      const Loaded part = Load(picture, whole_decode);
      ASSERT_EQ(part.error, whole.error);
      if (whole.error) continue;
      ASSERT_NE(part.raster, nullptr);
      EXPECT_EQ(part.width, whole.width);
      EXPECT_EQ(part.height, whole.height);
      EXPECT_EQ(whole.raster->Width(), whole.width);
      EXPECT_EQ(whole.raster->Height(), whole.height);
      const int width = std::min(whole.width, region.width);
      const int height = std::min(whole.height, region.height);
      ASSERT_EQ(part.raster->Width(), whole.width == 0 || whole.height == 0 ? 0 : width);
      ASSERT_EQ(part.raster->Height(), whole.width == 0 || whole.height == 0 ? 0 : height);
      for (int y = 0; y < part.raster->Height(); ++y) {
        ASSERT_EQ(std::memcmp(part.raster->Row(y), whole.raster->Row(y),
                              static_cast<std::size_t>(width) * Raster::kBytesPerPixel),
                  0)
            << "row " << y << " differs";
      }
    }
  }
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, double fraction) {
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
  return bytes;
}

// `marker` put into the entropy-coded data below the picture area, before a restart marker.
std::vector<std::uint8_t> WithMarkerInData(std::vector<std::uint8_t> bytes,
                                           std::vector<std::uint8_t> marker) {
  const std::size_t at = RestartMarkerNear(bytes, 0.9);
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), marker.begin(), marker.end());
  return bytes;
}

// `segment` put between the scan and the end-of-image marker.
std::vector<std::uint8_t> WithSegmentAfterScan(std::vector<std::uint8_t> bytes,
                                               std::vector<std::uint8_t> segment) {
  bytes.insert(bytes.end() - 2, segment.begin(), segment.end());
  return bytes;
}

TEST(PictureRegion, EveryKindOfJpegLoadsAsAWholeDecodeAndShowsItsPixels) {
  // 403 x 301: larger than the picture area and no multiple of any iMCU in either direction.
  const JpegOptions big{.width = 403, .height = 301, .noise = true};
  auto with = [&](auto change) {
    JpegOptions options = big;
    change(options);
    return options;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  const struct {
    const char* name;
    int h;
    int v;
  } samplings[] = {
      {"4:4:4", 1, 1}, {"4:2:2", 2, 1}, {"4:2:0", 2, 2}, {"4:4:0", 1, 2}, {"4:1:1", 4, 1}};
  for (const auto& sampling : samplings) {
    for (bool progressive : {false, true}) {
      JpegOptions options = with([&](JpegOptions& o) {
        o.chroma_h_step = sampling.h;
        o.chroma_v_step = sampling.v;
        o.progressive = progressive;
      });
      cases.push_back({sampling.name, EncodeJpeg(options)});
      // Cut short inside the region, and below it.
      cases.push_back({"cut at a quarter", Cut(EncodeJpeg(options), 0.25)});
      cases.push_back({"cut at seven eighths", Cut(EncodeJpeg(options), 0.875)});
    }
  }
  const std::pair<const char*, JpegOptions> kinds[] = {
      {"restart every MCU", with([](JpegOptions& o) { o.restart_interval = 1; })},
      {"restart every 7 MCUs, 4:2:2", with([](JpegOptions& o) {
         o.restart_interval = 7;
         o.chroma_h_step = 2;
         o.chroma_v_step = 1;
       })},
      {"progressive with restarts", with([](JpegOptions& o) {
         o.progressive = true;
         o.restart_interval = 3;
       })},
      {"arithmetic", with([](JpegOptions& o) { o.arithmetic = true; })},
      {"arithmetic progressive", with([](JpegOptions& o) {
         o.arithmetic = true;
         o.progressive = true;
       })},
      {"CMYK", with([](JpegOptions& o) { o.colour = JpegColour::kCmyk; })},
      {"inverted CMYK", with([](JpegOptions& o) { o.colour = JpegColour::kInvertedCmyk; })},
      {"YCCK", with([](JpegOptions& o) { o.colour = JpegColour::kYcck; })},
      {"YCCK progressive", with([](JpegOptions& o) {
         o.colour = JpegColour::kYcck;
         o.progressive = true;
       })},
      {"grayscale", with([](JpegOptions& o) { o.grayscale = true; })},
      {"grayscale progressive", with([](JpegOptions& o) {
         o.grayscale = true;
         o.progressive = true;
       })},
      {"smaller than the area", {.width = 100, .height = 100, .noise = true}},
      {"narrower than the area", {.width = 200, .height = 400, .noise = true}},
      {"lower than the area", {.width = 500, .height = 40, .noise = true}},
      {"one iMCU wider than the area", {.width = 284, .height = 300, .noise = true}},
      {"odd size", {.width = 17, .height = 3}},
      {"1 x 1", {.width = 1, .height = 1}},
      {"1 x 2000", {.width = 1, .height = 2000}},
      {"3000 x 1", {.width = 3000, .height = 1, .noise = true}},
  };
  for (const auto& [what, options] : kinds) {
    cases.push_back({what, EncodeJpeg(options)});
    cases.push_back({"cut in half", Cut(EncodeJpeg(options), 0.5)});
  }
  cases.push_back({"a few hundred repeated scans",
                   WithLastScanRepeated(EncodeJpeg({.progressive = true}), 300)});
  cases.push_back(
      {"thousands of scans", WithLastScanRepeated(EncodeJpeg({.progressive = true}), 3000)});
  cases.push_back(
      {"a header of 65500 x 65500 pixels", WithDimensions(EncodeJpeg({}), 65500, 65500)});
  cases.push_back({"a progressive header of 65500 x 65500 pixels",
                   WithDimensions(EncodeJpeg({.progressive = true}), 65500, 65500)});
  cases.push_back({"12-bit samples", [] {
                     auto bytes = EncodeJpeg({});
                     return testing_support::WithPrecision(bytes, 12);
                   }()});
  // libjpeg-turbo reads 12-bit files from release 3.0 on, and only its 8-bit calls refuse them:
  // those that read rows, and the crop, which a picture no more than an iMCU wider than the
  // region does not need.
  cases.push_back({"12-bit samples, progressive, one iMCU", [] {
                     auto bytes = EncodeJpeg({.width = 16, .height = 16, .progressive = true});
                     return testing_support::WithPrecision(bytes, 12);
                   }()});
  // A lossless file, which libjpeg-turbo decodes from release 3.0 on, in samples, not 8 x 8
  // blocks, and neither skipping its rows nor cropping its columns (nor quantizing grey); older
  // releases refuse it.
  cases.push_back({"lossless grayscale", WithLosslessHeaders(EncodeJpeg(
                                             with([](JpegOptions& o) { o.grayscale = true; })))});
  cases.push_back({"lossless colour", WithLosslessHeaders(EncodeJpeg(
                                          with([](JpegOptions& o) { o.chroma_step = 1; })))});
  // Below the area the scan's data is passed over, not decoded: what the decoder meets there
  // and after the scan must still decide the outcome.
  const std::vector<std::uint8_t> restarts =
      EncodeJpeg(with([](JpegOptions& o) { o.restart_interval = 1; }));
  const std::vector<std::uint8_t> kSof = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10,
                                          0x00, 0x10, 0x01, 0x01, 0x11, 0x00};
  const std::vector<std::uint8_t> kComment = {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'};
  cases.push_back(
      {"a frame header inside the data below the area", WithMarkerInData(restarts, kSof)});
  cases.push_back(
      {"a comment inside the data below the area", WithMarkerInData(restarts, kComment)});
  // A valid marker that is no restart marker, where one is due: the whole decode leaves it and
  // fails on it after the scan.
  cases.push_back({"a start-of-image marker inside the data below the area",
                   WithMarkerInData(restarts, {0xFF, 0xD8})});
  cases.push_back({"fill bytes and a comment inside the data below the area",
                   WithMarkerInData(restarts, {0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x02})});
  // What the decoder makes of a marker code that is no marker depends, in a scan with restart
  // intervals, on where it meets it.
  cases.push_back({"an invalid marker code inside the data below the area",
                   WithMarkerInData(restarts, {0xFF, 0x76})});
  std::vector<std::uint8_t> invalid_without_restarts = EncodeJpeg(big);
  invalid_without_restarts.insert(
      invalid_without_restarts.end() -
          static_cast<std::ptrdiff_t>(invalid_without_restarts.size() / 10),
      {0xFF, 0x76});
  cases.push_back({"an invalid marker code inside the data below the area, no restarts",
                   std::move(invalid_without_restarts)});
  cases.push_back(
      {"a restart marker out of turn below the area", WithRestartOutOfTurn(restarts, 0.9)});
  // Restart markers below the area: each way the decoder can meet one out of turn (one or two
  // ahead it leaves, one or two behind it resynchronises on, others it discards), one missing,
  // one more than the scan's intervals, and the scan's data ending early.
  for (const int step : {1, 2, 6, 7, 4}) {
    cases.push_back({"a restart marker a few out of turn below the area", [&] {
                       std::vector<std::uint8_t> bytes = restarts;
                       const std::size_t at = RestartMarkerNear(bytes, 0.95);
                       bytes[at + 1] =
                           static_cast<std::uint8_t>(0xD0 | ((bytes[at + 1] + step) & 7));
                       return bytes;
                     }()});
  }
  cases.push_back({"a restart marker missing below the area", [&] {
                     std::vector<std::uint8_t> bytes = restarts;
                     const auto at = static_cast<std::ptrdiff_t>(RestartMarkerNear(bytes, 0.9));
                     bytes.erase(bytes.begin() + at, bytes.begin() + at + 2);
                     return bytes;
                   }()});
  // The decoder's reading ends with the scan's last interval; the marker reader fails on what
  // follows.
  const auto with_restart_beyond_scan = [&](std::vector<std::uint8_t> after) {
    std::vector<std::uint8_t> bytes = restarts;
    std::size_t last = RestartMarkerNear(bytes, 0.9);
    for (std::size_t at = last; at + 1 < bytes.size(); ++at) {
      if (bytes[at] == 0xFF && (bytes[at + 1] & 0xF8) == 0xD0) last = at;
    }
    after.insert(after.begin(),
                 {0xFF, static_cast<std::uint8_t>(0xD0 | ((bytes[last + 1] + 1) & 7)), 0x12});
    return WithSegmentAfterScan(bytes, after);
  };
  cases.push_back(
      {"a restart marker more than the scan's intervals", with_restart_beyond_scan({})});
  cases.push_back({"a restart marker more than the scan's intervals, then an invalid marker code",
                   with_restart_beyond_scan({0xFF, 0x76})});
  for (const std::uint8_t code : std::initializer_list<std::uint8_t>{0x01, 0x4F, 0xBF}) {
    cases.push_back({"a marker code below the first valid one, below the area",
                     WithMarkerInData(restarts, {0xFF, code})});
  }
  cases.push_back({"the scan's data ending early below the area", [&] {
                     std::vector<std::uint8_t> bytes = restarts;
                     bytes.resize(RestartMarkerNear(bytes, 0.9));
                     bytes.insert(bytes.end(), {0xFF, 0xD9});
                     return bytes;
                   }()});
  cases.push_back({"restarts cut short below the area", Cut(restarts, 0.93)});
  cases.push_back({"restarts, a frame header declaring more lines than the data holds",
                   WithDimensions(restarts, big.width, 2000)});
  for (const int interval : {26, 4}) {
    for (const bool grayscale : {false, true}) {
      const std::vector<std::uint8_t> bytes = EncodeJpeg(with([&](JpegOptions& o) {
        o.restart_interval = interval;
        o.grayscale = grayscale;
      }));
      cases.push_back({"restart every MCU row or 4 MCUs", bytes});
      cases.push_back({"the same, cut short below the area", Cut(bytes, 0.9)});
      cases.push_back({"the same, a restart marker out of turn below the area",
                       WithRestartOutOfTurn(bytes, 0.9)});
      cases.push_back({"the same, declaring more lines than the data holds",
                       WithDimensions(bytes, big.width, 1000)});
    }
  }
  // Files of several scans are decoded in a frame that ends below the area: each scan cut short
  // inside the area, below it and at its end, in each kind of progressive file, with restarts too;
  // and marker codes that are no valid markers in the data below the area.
  const std::pair<const char*, JpegOptions> progressive_kinds[] = {
      {"progressive 4:2:0", with([](JpegOptions& o) { o.progressive = true; })},
      {"progressive 4:4:4", with([](JpegOptions& o) {
         o.progressive = true;
         o.chroma_step = 1;
       })},
      {"progressive grayscale", with([](JpegOptions& o) {
         o.progressive = true;
         o.grayscale = true;
       })},
      {"progressive with a restart every MCU row", with([](JpegOptions& o) {
         o.progressive = true;
         o.restart_interval = 26;
       })},
      {"progressive arithmetic with restarts", with([](JpegOptions& o) {
         o.progressive = true;
         o.arithmetic = true;
         o.restart_interval = 4;
       })},
  };
  for (const auto& [what, options] : progressive_kinds) {
    const std::vector<std::uint8_t> bytes = EncodeJpeg(options);
    cases.push_back({what, bytes});
    for (int scan = 0;; ++scan) {
      try {
        for (const double fraction : {0.3, 0.95, 1.0}) {
          cases.push_back({"the same, cut short in a scan", WithScanCut(bytes, scan, fraction)});
        }
      } catch (const std::runtime_error&) {
        break;
      }
    }
    cases.push_back({"the same, an invalid marker code below the area", [&] {
                       std::vector<std::uint8_t> with_code = bytes;
                       with_code.insert(
                           with_code.end() - static_cast<std::ptrdiff_t>(with_code.size() / 7),
                           {0xFF, 0x76});
                       return with_code;
                     }()});
    cases.push_back({"the same, declaring more lines than the data holds",
                     WithDimensions(bytes, big.width, 2000)});
  }
  cases.push_back({"arithmetic with restarts", EncodeJpeg(with([](JpegOptions& o) {
                     o.arithmetic = true;
                     o.restart_interval = 5;
                   }))});
  cases.push_back({"arithmetic with restarts, one out of turn below the area",
                   WithRestartOutOfTurn(EncodeJpeg(with([](JpegOptions& o) {
                                          o.arithmetic = true;
                                          o.restart_interval = 5;
                                        })),
                                        0.9)});
  cases.push_back({"a frame header after the scan", WithSegmentAfterScan(restarts, kSof)});
  cases.push_back({"a comment after the scan", WithSegmentAfterScan(restarts, kComment)});
  cases.push_back({"a second scan in a file of one scan", WithLastScanRepeated(restarts, 1)});
  cases.push_back({"a second scan in a file of one scan, no restarts",
                   WithLastScanRepeated(EncodeJpeg(big), 1)});
  cases.push_back({"not a JPEG", testing_support::TinyPng()});
  cases.push_back({"signature only", {0xFF, 0xD8}});

  testing_support::ScopedWorkingDirectory dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("1.jpg", c.bytes);
    ExpectSameOutcomeAndVisiblePixels();
  }
}

// Pictures far beyond what a whole decode could hold: what a load costs is bounded by the
// entropy-coded data the decoder must read and the memory it keeps, not by the picture's size.
TEST(PictureRegion, HugePicturesLoadAsFarAsTheirCostIsBounded) {
  testing_support::ScopedWorkingDirectory dir;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool loads;
    int width = 0;
    int height = 0;
  };
  const std::vector<std::uint8_t> grey_progressive =
      EncodeJpeg({.grayscale = true, .progressive = true});
  static_assert(kMaxCoefficientMemory == std::uint64_t{4096} * 1216 * 128);
  const Case cases[] = {
      {"8192 x 8193 baseline, little data", WithDimensions(EncodeJpeg({}), 8192, 8193), true, 8192,
       8193},
      {"50000 x 40000 baseline, little data", WithDimensions(EncodeJpeg({}), 50000, 40000), true,
       50000, 40000},
      {"8192 x 8193 progressive, little data",
       WithDimensions(EncodeJpeg({.progressive = true}), 8192, 8193), true, 8192, 8193},
      // Grey rows are quantized along their whole width: those below the area must not be.
      {"65500 x 65500 grey baseline, little data",
       WithDimensions(EncodeJpeg({.grayscale = true}), 65500, 65500), true, 65500, 65500},
      // Its one scan covers 21 million blocks, which the arithmetic decoder decodes from
      // nothing at several times the cost of Huffman coding.
      {"30000 x 30000 arithmetic, little data",
       WithDimensions(EncodeJpeg({.arithmetic = true}), 30000, 30000), false},
      // Its one scan covers 100 million blocks.
      {"65500 x 65500 baseline, little data", WithDimensions(EncodeJpeg({}), 65500, 65500), false},
      // Coefficients of exactly kMaxCoefficientMemory (4096 x 1216 blocks of one component),
      // and of one block row more.
      {"coefficients at their bound", WithDimensions(grey_progressive, 32768, 9728), true, 32768,
       9728},
      {"coefficients a block row above their bound", WithDimensions(grey_progressive, 32768, 9736),
       false},
      // Its coefficients would take 6 GiB.
      {"65500 x 65500 progressive, little data",
       WithDimensions(EncodeJpeg({.progressive = true}), 65500, 65500), false},
      {"thousands of scans", WithLastScanRepeated(EncodeJpeg({.progressive = true}), 3000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("1.jpg", c.bytes);
    TPicture picture;
    picture.SetVisibleRegion([] { return PictureRegion{268, 262}; });
    if (!c.loads) {
      EXPECT_THROW(picture.LoadFromFile("1.jpg"), JpegError);
      continue;
    }
    picture.LoadFromFile("1.jpg");
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->Width(), 268);
    EXPECT_EQ(picture.Graphic()->Height(), 262);
  }
}

// Every input the fuzzers keep: their regression fixtures and the seeds they start from, which
// the test's fixture makes before it runs.
TEST(PictureRegion, EveryFuzzInputLoadsAsAWholeDecodeAndShowsItsPixels) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {HOROSCOPE_PICTURE_FIXTURES, HOROSCOPE_PICTURE_SEEDS}) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  EXPECT_GT(files.size(), 10u);
  testing_support::ScopedWorkingDirectory dir;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    std::filesystem::remove("1.jpg");
    std::filesystem::copy_file(file, "1.jpg");
    ExpectSameOutcomeAndVisiblePixels();
  }
}

// The library is known by its whole message table: the one this test runs on (the region path's
// tests above need it proven), and none that differs from it in a message or in their number.
TEST(PictureRegion, ThePathIsTakenOnlyOnAMessageTableItIsProvenOn) {
  jpeg_error_mgr errors{};
  jpeg_std_error(&errors);
  const int last = errors.last_jpeg_message;
  std::vector<const char*> table(errors.jpeg_message_table, errors.jpeg_message_table + last + 1);
  const std::optional<std::uint64_t> hash = JpegMessageTableHash(table.data(), last);
  ASSERT_TRUE(hash.has_value());
  EXPECT_TRUE(IsProvenMessageTable(table.data(), last))
      << "this libjpeg's entry for kProvenJpegLibraries: " << last << ", 0x" << std::hex
      << std::uppercase << *hash << " (\"" << table[JMSG_COPYRIGHT] << "\")";
  EXPECT_EQ(JpegRegionPathProven(), IsProvenMessageTable(table.data(), last));
  EXPECT_FALSE(IsProvenMessageTable(table.data(), last - 1));
  const std::string copyright = std::string(table[JMSG_COPYRIGHT]) + " ";
  const char* const changed[] = {"6b  27-Mar-1999", copyright.c_str(), "Bogus message code"};
  const int codes[] = {JMSG_VERSION, JMSG_COPYRIGHT, 0};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(codes[i]);
    std::vector<const char*> other = table;
    other[static_cast<std::size_t>(codes[i])] = changed[i];
    EXPECT_FALSE(IsProvenMessageTable(other.data(), last));
  }
}

}  // namespace
}  // namespace toolkit
