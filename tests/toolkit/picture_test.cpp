/*
 * Checks picture loading from end to end: bytes are encoded in memory, written under a relative
 * name in a temporary working directory, loaded through TPicture or TImage, and judged by the
 * resulting raster, file name or exception. Pixel checks recompute the encoder's test pattern
 * instead of storing reference pictures. Because names are relative, a ScopedWorkingDirectory must
 * exist before a test writes or loads anything. The last tests cover the parts a load relies on to
 * choose a decoder: the table of formats and the splitting of extensions from names.
 */
#include "toolkit/picture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include "testkit/jpeg_writer.h"
#include "testkit/temp_dir.h"
#include "toolkit/exception.h"
#include "toolkit/image.h"
#include "toolkit/platform/input_file.h"

namespace toolkit {
namespace {

using testing_support::EncodeJpeg;
using testing_support::JpegColour;
using testing_support::JpegOptions;
using testing_support::OpenFileCount;
using testing_support::PatternPixel;
using testing_support::ScopedWorkingDirectory;
using testing_support::WithDimensions;
using testing_support::WithLastScanRepeated;
using testing_support::WithPrecision;
using testing_support::WriteFile;

// Mean absolute difference between the decoded raster and the pattern it was encoded from, over
// the first `rows` rows; grayscale pictures compare with the pattern's red channel.
double PatternError(const Raster& raster, bool grayscale, int rows) {
  // The caller must pass between 1 and raster.Height() rows: 0 would divide by zero at the end,
  // and more would read past the raster.
  double total = 0;
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* pixel = raster.Row(y);
    for (int x = 0; x < raster.Width(); ++x, pixel += Raster::kBytesPerPixel) {
      std::uint8_t rgb[3];
      PatternPixel(x, y, rgb);
      if (grayscale) rgb[1] = rgb[2] = rgb[0];
      // Raster bytes are blue, green, red, unused.
      total +=
          std::abs(pixel[2] - rgb[0]) + std::abs(pixel[1] - rgb[1]) + std::abs(pixel[0] - rgb[2]);
    }
  }
  // The sum covers three channels of each pixel, hence the 3.0. If every channel of a 64 x 48
  // raster is off by 2, the total is 2 * 3 * 48 * 64 = 18432, divided by 9216, giving 2.0.
  return total / (3.0 * rows * raster.Width());
}

// The fixed seed makes the bytes the same on each run, so a failure can be repeated. The cast
// keeps the low eight bits of each 32-bit number.
std::vector<std::uint8_t> RandomBytes(std::size_t size) {
  std::mt19937 random(1234);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Keeps the first half, rounded down. The vector is taken by value, so the caller's own copy keeps
// its length.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

TEST(LoadFromFile, DecodesOrFailsAsEachFileDeserves) {
  struct Case {
    const char* what;
    std::string name;
    // An empty vector differs from no value: it still writes a file, one of zero bytes.
    std::optional<std::vector<std::uint8_t>> bytes;  // none: a directory of that name
    std::string error;                               // empty: loads
    int width = 0;
    int height = 0;
    bool grayscale = false;
    // Rows that must match the pattern (a truncated file shows only its top part).
    int checked_rows = -1;
  };
  // A known extension settles the format before the contents are looked at: a PNG named .jpg
  // reaches the JPEG decoder and fails there, while a JPEG named .bmp is refused. Without an
  // extension the contents decide. In checked_rows, -1 compares the whole height and 0 compares
  // the size alone. Failing cases leave width and height at 0, which are then not looked at.
  const Case cases[] = {
      {"baseline 4:2:0", "1.jpg", EncodeJpeg({}), "", 64, 48},
      {"baseline 4:4:4", "1.jpg", EncodeJpeg({.chroma_step = 1}), "", 64, 48},
      {"progressive", "1.jpg", EncodeJpeg({.progressive = true}), "", 64, 48},
      {"grayscale", "1.jpg", EncodeJpeg({.grayscale = true}), "", 64, 48, true},
      {"grayscale progressive", "1.jpg", EncodeJpeg({.grayscale = true, .progressive = true}), "",
       64, 48, true},
      {"larger than the area", "1.jpg", EncodeJpeg({.width = 400, .height = 300}), "", 400, 300},
      {"smaller than the area", "1.jpg", EncodeJpeg({.width = 100, .height = 100}), "", 100, 100},
      {"odd size", "1.jpg", EncodeJpeg({.width = 17, .height = 3}), "", 17, 3},
      {"extension in capitals", "1.JPG", EncodeJpeg({}), "", 64, 48},
      {"extension jpeg", "a.JpEg", EncodeJpeg({}), "", 64, 48},
      {"extension jpe", "a.jpe", EncodeJpeg({}), "", 64, 48},
      {"extension jfif", "a.jfif", EncodeJpeg({}), "", 64, 48},
      {"no extension, JPEG inside", "picture", EncodeJpeg({}), "", 64, 48},
      {"truncated mid-scan", "1.jpg", Truncated(EncodeJpeg({.width = 400, .height = 300})), "", 400,
       300, false, 40},
      {"CMYK without Adobe's marker", "1.jpg", EncodeJpeg({.colour = JpegColour::kCmyk}), "", 64,
       48},
      {"inverted CMYK with Adobe's marker", "1.jpg",
       EncodeJpeg({.colour = JpegColour::kInvertedCmyk}), "", 64, 48},
      {"YCCK", "1.jpg", EncodeJpeg({.colour = JpegColour::kYcck}), "", 64, 48},
      {"arithmetic coding", "1.jpg", EncodeJpeg({.arithmetic = true}), "", 64, 48},
      {"arithmetic progressive", "1.jpg", EncodeJpeg({.progressive = true, .arithmetic = true}), "",
       64, 48},
      {"restart markers", "1.jpg", EncodeJpeg({.restart_interval = 1}), "", 64, 48},
      {"1 x 1", "1.jpg", EncodeJpeg({.width = 1, .height = 1}), "", 1, 1},
      {"1 x 10000", "1.jpg", EncodeJpeg({.width = 1, .height = 10000}), "", 1, 10000, false, 300},
      {"10000 x 1", "1.jpg", EncodeJpeg({.width = 10000, .height = 1}), "", 10000, 1, false, 0},
      {"a few hundred repeated scans", "1.jpg",
       WithLastScanRepeated(EncodeJpeg({.progressive = true}), 300), "", 64, 48, false, 0},
      {"12-bit samples", "1.jpg", WithPrecision(EncodeJpeg({}), 12), "JPEG error"},
      {"a header of 65500 x 65500 pixels", "1.jpg", WithDimensions(EncodeJpeg({}), 65500, 65500),
       "JPEG error"},
      {"thousands of scans", "1.jpg", WithLastScanRepeated(EncodeJpeg({.progressive = true}), 3000),
       "JPEG error"},
      {"a PNG named .jpg", "1.jpg", testing_support::TinyPng(), "JPEG error"},
      {"random bytes", "1.jpg", RandomBytes(5000), "JPEG error"},
      {"JPEG signature only", "1.jpg", std::vector<std::uint8_t>{0xFF, 0xD8}, "JPEG error"},
      {"a marker segment longer than the file", "1.jpg",
       std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF}, "JPEG error"},
      {"unknown extension", "1.png", testing_support::TinyPng(), "Unknown picture extension"},
      {"unknown extension of a JPEG", "1.bmp", EncodeJpeg({}), "Unknown picture extension"},
      {"no extension, PNG inside", "picture", testing_support::TinyPng(), "Unknown picture format"},
      {"no extension, empty", "picture", std::vector<std::uint8_t>{}, "Unknown picture format"},
      {"directory under the name", "1.jpg", std::nullopt, "Unable to open file \"1.jpg\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case keeps a 1.jpg of an earlier case from being found, or from
    // standing in the way of the directory created under that name.
    ScopedWorkingDirectory dir;
    if (c.bytes) {
      WriteFile(c.name, *c.bytes);
    } else {
      std::filesystem::create_directory(c.name);
    }
    TPicture picture;
    // Counted after the file is written and before the load, so that a difference at the end comes
    // from the load.
    int open_files = OpenFileCount();
    if (!c.error.empty()) {
      // The text of the error is compared as well as its type, which EXPECT_THROW alone would not
      // do.
      try {
        picture.LoadFromFile(c.name);
        ADD_FAILURE() << "no error";
      } catch (const Exception& error) {
        EXPECT_EQ(error.what(), c.error);
      }
      // The picture is new in each case, so a failed load has no earlier raster to leave in place.
      EXPECT_EQ(picture.Graphic(), nullptr);
    } else {
      picture.LoadFromFile(c.name);
      ASSERT_NE(picture.Graphic(), nullptr);
      const Raster& raster = *picture.Graphic();
      EXPECT_EQ(raster.Width(), c.width);
      EXPECT_EQ(raster.Height(), c.height);
      int rows = c.checked_rows < 0 ? raster.Height() : c.checked_rows;
      if (rows > 0) {
        // JPEG is lossy, so the pixels are held to a mean error below 3 of 255 levels instead of
        // equality.
        EXPECT_LT(PatternError(raster, c.grayscale, rows), 3.0);
      }
    }
    // Runs on both paths while the picture still lives, so a handle kept by the picture itself
    // would be noticed too.
    EXPECT_EQ(OpenFileCount(), open_files) << "the file was left open";
  }
}

TEST(LoadFromFile, GrayscaleKeepsToAtMost236GreyLevels) {
  ScopedWorkingDirectory dir;
  // A full ramp of all 256 levels.
  WriteFile("1.jpg", EncodeJpeg({.width = 400, .height = 16, .grayscale = true}));
  TPicture picture;
  picture.LoadFromFile("1.jpg");
  const Raster& raster = *picture.Graphic();
  std::set<std::uint8_t> levels;
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      const std::uint8_t* p = raster.Row(y) + std::ptrdiff_t{x} * Raster::kBytesPerPixel;
      // A grey pixel has equal blue, green and red, so one of the bytes is enough to count its
      // level.
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
      levels.insert(p[0]);
    }
  }
  EXPECT_LE(levels.size(), 236u);
  // The upper bound alone would also accept a raster of one flat colour; this one demands that the
  // ramp survives.
  EXPECT_GT(levels.size(), 100u);
}

// The open error must come before any complaint about the format: 2.png has an unknown extension
// and noext has none, yet both report the missing file. The folder in dir/1.jpg does not exist
// either, and the Cyrillic name must come back unchanged in the message.
TEST(LoadFromFile, MissingFileIsTheOpenErrorWhateverTheExtension) {
  ScopedWorkingDirectory dir;
  for (std::string name : {"1.jpg", "2.png", "noext", "dir/1.jpg", "Файл.jpg"}) {
    TPicture picture;
    try {
      picture.LoadFromFile(name);
      ADD_FAILURE() << name;
    } catch (const FileOpenError& error) {
      EXPECT_EQ(error.what(), "Unable to open file \"" + name + "\"");
    }
  }
}

// Each platform makes the file unreadable in its own way, but the error expected is the same as
// for a missing file.
TEST(LoadFromFile, AFileWithoutReadPermissionCannotBeOpened) {
  ScopedWorkingDirectory dir;
  WriteFile("1.jpg", EncodeJpeg({}));
#ifdef _WIN32
  // Windows refuses to open a file that another handle holds without sharing it.
  int holder = -1;
  // _SH_DENYRW denies reading and writing to later openers for as long as this handle is open, so
  // it has to stay open until the load has been tried.
  ASSERT_EQ(_wsopen_s(&holder, L"1.jpg", _O_RDONLY | _O_BINARY, _SH_DENYRW, 0), 0);
  TPicture picture;
  try {
    picture.LoadFromFile("1.jpg");
    ADD_FAILURE() << "no error";
  } catch (const FileOpenError& error) {
    EXPECT_STREQ(error.what(), "Unable to open file \"1.jpg\"");
  }
  _close(holder);
#else
  // The child may run as another user, who needs search permission on the directory. Without it
  // the open would fail because of the directory, and the file's own mode would go untested.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  // The owner loses read permission as well, so the load is refused even when the tests run as an
  // ordinary user and the child changes no identity.
  std::filesystem::permissions("1.jpg", std::filesystem::perms::none);
  // Root reads every file, so the load runs as an ordinary user in a child process.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(2);
        TPicture picture;
        try {
          // The exit code tells what happened: 0 the expected error, 1 no error, 2 root could not
          // be given up, 3 another message. The group is changed before the user because a process
          // that is no longer root may not change its group.
          picture.LoadFromFile("1.jpg");
        } catch (const FileOpenError& error) {
          std::exit(error.what() == std::string("Unable to open file \"1.jpg\"") ? 0 : 3);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

// Follows one picture through successes and failures in turn. The steps depend on each other: each
// count of changes and each file name builds on the loads before it.
TEST(LoadFromFile, ANewPictureReplacesTheOldOnlyWhenComplete) {
  ScopedWorkingDirectory dir;
  WriteFile("good.jpg", EncodeJpeg({.width = 30, .height = 20}));
  WriteFile("bad.jpg", RandomBytes(100));
  WriteFile("empty.jpg", {});
  int changes = 0;
  TPicture picture;
  picture.SetOnChange([&] { ++changes; });

  EXPECT_EQ(picture.FileName(), "");
  picture.LoadFromFile("good.jpg");
  // Kept to show that the failed loads below leave this very raster in place, not an equal copy.
  const Raster* first = picture.Graphic();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(picture.FileName(), "good.jpg");
  EXPECT_THROW(picture.LoadFromFile("bad.jpg"), Exception);
  EXPECT_THROW(picture.LoadFromFile("missing.jpg"), FileOpenError);
  EXPECT_EQ(picture.Graphic(), first);
  // Neither failure, in decoding or in opening, calls the change handler.
  EXPECT_EQ(changes, 1);
  // The name is the file's, whatever folder it was read from.
  EXPECT_EQ(picture.FileName(), "good.jpg");

  // Every load reads the file again: the same name gives a new picture.
  picture.LoadFromFile("good.jpg");
  // The count shows the reload, not the raster's address, since a new raster may be allocated
  // where the old one was.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(picture.Graphic()->Width(), 30);

  // A zero-byte file is not decoded: the picture becomes empty, without an error.
  picture.LoadFromFile("empty.jpg");
  EXPECT_EQ(changes, 3);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_TRUE(picture.Graphic()->Empty());
  EXPECT_EQ(picture.FileName(), "empty.jpg");

  // A picture that came from no file has no file name.
  picture.Assign(std::make_unique<Raster>(2, 2));
  // Assign has to clear the name left by empty.jpg, or the raster would pass for that file's
  // picture.
  EXPECT_EQ(picture.FileName(), "");
  std::filesystem::create_directory("folder");
  WriteFile("folder/good.jpg", EncodeJpeg({.width = 3, .height = 2}));
  picture.LoadFromFile("folder/good.jpg");
  EXPECT_EQ(picture.FileName(), "good.jpg");
}

// The picture reports the size in the file, while its raster holds the part that the image's
// bounds can show.
TEST(TImage, DecodesWhatItsAreaShowsAndKeepsThePicturesSize) {
  testing_support::ScopedWorkingDirectory dir;
  struct Case {
    const char* what;
    Rect bounds;
    int picture_width;
    int picture_height;
    int raster_width;
    int raster_height;
  };
  // Each raster side is the smaller of the picture's and the area's: 500 x 100 over 403 x 301
  // gives 403 x 100. An area that is negative in one direction shows nothing, so -5 x 40 gives 0 x
  // 0 and not 0 x 40.
  const Case cases[] = {
      {"the window's picture area", {312, 148, 268, 262}, 403, 301, 268, 262},
      {"wider than the picture", {0, 0, 500, 100}, 403, 301, 403, 100},
      {"no area at all", {0, 0, 0, 0}, 403, 301, 0, 0},
      {"a negative size", {0, 0, -5, 40}, 403, 301, 0, 0},
  };
  WriteFile("1.jpg", EncodeJpeg({.width = 403, .height = 301}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TImage image;
    // The bounds must be set before the load, which takes the size to decode from them.
    image.SetBounds(c.bounds);
    image.Picture().LoadFromFile("1.jpg");
    EXPECT_EQ(image.Picture().Width(), c.picture_width);
    EXPECT_EQ(image.Picture().Height(), c.picture_height);
    ASSERT_NE(image.Picture().Graphic(), nullptr);
    EXPECT_EQ(image.Picture().Graphic()->Width(), c.raster_width);
    EXPECT_EQ(image.Picture().Graphic()->Height(), c.raster_height);
  }
  // The area's size when the picture is loaded is what counts.
  TImage image;
  image.Picture().LoadFromFile("1.jpg");
  // An image whose bounds were never set has an empty area, so the load succeeds with an empty
  // raster.
  EXPECT_EQ(image.Picture().Graphic()->Width(), 0);
  image.SetBounds({0, 0, 100, 50});
  image.Picture().LoadFromFile("1.jpg");
  EXPECT_EQ(image.Picture().Graphic()->Width(), 100);
  EXPECT_EQ(image.Picture().Graphic()->Height(), 50);
}

TEST(PictureFormats, TheMostRecentlyRegisteredFormatWinsAndCaseIsIgnored) {
  PictureFormats formats;
  formats.Register({"jpg;one", [](std::span<const std::uint8_t>) { return false; },
                    [](InputFile&, const PictureRegion&) {
                      return DecodedPicture{1, 1, std::make_unique<Raster>(1, 1)};
                    }});
  formats.Register({"two;JPG", [](std::span<const std::uint8_t> head) { return !head.empty(); },
                    [](InputFile&, const PictureRegion&) {
                      return DecodedPicture{2, 2, std::make_unique<Raster>(2, 2)};
                    }});
  // Both formats list jpg, in different case. The later one wins, and its extensions come back
  // spelt as they were registered.
  ASSERT_NE(formats.FindByExtension("Jpg"), nullptr);
  EXPECT_EQ(formats.FindByExtension("Jpg")->extensions, "two;JPG");
  EXPECT_EQ(formats.FindByExtension("ONE")->extensions, "jpg;one");
  // An extension has to match a whole entry between semicolons: jp is only the start of jpg. The
  // empty extension matches nothing.
  EXPECT_EQ(formats.FindByExtension("jp"), nullptr);
  EXPECT_EQ(formats.FindByExtension(""), nullptr);

  ScopedWorkingDirectory dir;
  // The bytes are no JPEG, which does not matter to these decoders, but there must be some: a
  // zero-byte file becomes an empty picture without being decoded.
  WriteFile("a.jpg", {1, 2, 3});
  TPicture picture;
  picture.LoadFromFile("a.jpg", formats);
  EXPECT_EQ(picture.Graphic()->Width(), 2);
}

TEST(PictureFormats, TheDefaultsAreTheToolkitsTableOfFormats) {
  struct Case {
    std::string_view extension;
    bool known;
  };
  const Case cases[] = {{"jpg", true},  {"JPEG", true}, {"jpe", true},
                        {"jfif", true}, {"png", false}, {"jp", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFormats::Default().FindByExtension(c.extension) != nullptr, c.known)
        << c.extension;
  }
  // A JPEG's start-of-image marker followed by an APP0 marker, as a JFIF file begins.
  const std::uint8_t jpeg_head[] = {0xFF, 0xD8, 0xFF, 0xE0};
  ASSERT_NE(PictureFormats::Default().FindByContent(jpeg_head), nullptr);
  // Finding by content and by extension must lead to the same format; the list of extensions
  // serves as its identity here.
  EXPECT_EQ(PictureFormats::Default().FindByContent(jpeg_head)->extensions,
            PictureFormats::Default().FindByExtension("jpg")->extensions);
}

TEST(FileExtension, IsWhatFollowsTheLastFullStopOfTheName) {
  struct Case {
    std::string_view name;
    std::string_view extension;
  };
  // A full stop counts only after the last separator, slash or backslash: dir.d/file has no
  // extension, though its folder's name has a full stop. A leading full stop counts like any
  // other, so .hidden gives hidden. A trailing one gives the same empty result as none at all, and
  // the case of the letters is kept.
  const Case cases[] = {{"1.jpg", "jpg"},
                        {"a.b.JPEG", "JPEG"},
                        {"noext", ""},
                        {"trailing.", ""},
                        {".hidden", "hidden"},
                        {"dir.d/file", ""},
                        {"dir.d\\file.jpe", "jpe"},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(FileExtension(c.name), c.extension) << c.name;
}

}  // namespace
}  // namespace toolkit
