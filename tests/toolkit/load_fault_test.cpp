// A picture load that meets a failing allocation or read, on the headless backend: every
// allocation of a load is made to fail in turn. Each failure ends the load in the error box with
// the picture area as it was, the file closed and nothing kept, or is absorbed and the picture
// shows exactly; either way the next load shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/jpeg_writer.h"
#include "testkit/reference_decoder.h"
#include "testkit/temp_dir.h"
#include "testkit/test_form.h"
#include "tests/toolkit/faults.h"
#include "toolkit/picture.h"

namespace toolkit::testing {
namespace {

using testing_support::AllocationFailed;
using testing_support::AllocationsKept;
using testing_support::CountAllocations;
using testing_support::EncodeJpeg;
using testing_support::OpenFileCount;
using testing_support::ReadFault;
using testing_support::SetReadFault;
using testing_support::StopCountingAllocations;
using testing_support::WriteFile;

class LoadFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.app->CreateForm(form_);
    fixture_.app->Run();
    // Every press may raise a box; each test checks what the boxes say.
    widgets_.SetErrorBoxAnswerer(
        [](const std::string&, const std::string&) { return ErrorBoxAnswer::kOk; });
    form_->on_go = [this] {
      SetReadFault(read_fault_, read_fails_after_);
      CountAllocations(fail_at_);
      struct StopFaults {
        ~StopFaults() {
          StopCountingAllocations();
          SetReadFault(ReadFault::kNone);
        }
      } stop_faults;
      form_->Picture1->Picture().LoadFromFile("1.jpg");
    };
  }

  // The pixels the picture area shows.
  const std::vector<std::uint8_t>& Shown() {
    return widgets_.Find(form_->Picture1->BasePeer())->picture_pixels;
  }

  // What 1.jpg shows in the picture area: the top-left part of the whole picture.
  std::vector<std::uint8_t> Expected() {
    const testing_support::ReferencePicture whole = testing_support::DecodeReference("1.jpg");
    const int width = std::min(whole.width, form_->Picture1->Width());
    const int height = std::min(whole.height, form_->Picture1->Height());
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = whole.pixels.get() + std::size_t(y) * std::size_t(whole.width) * 4;
      pixels.insert(pixels.end(), row, row + std::size_t(width) * 4);
    }
    return pixels;
  }

  // Presses Go, which loads 1.jpg into the picture area with the faults set; returns the error
  // box's text, empty when none came up.
  std::string Press(long fail_at, ReadFault read_fault = ReadFault::kNone,
                    std::size_t read_fails_after = 0) {
    fail_at_ = fail_at;
    read_fault_ = read_fault;
    read_fails_after_ = read_fails_after;
    const std::size_t boxes = widgets_.ErrorBoxes().size();
    widgets_.Click(form_->Go->BasePeer());
    fail_at_ = 0;
    read_fault_ = ReadFault::kNone;
    if (widgets_.ErrorBoxes().size() == boxes) return {};
    EXPECT_EQ(widgets_.ErrorBoxes().size(), boxes + 1);
    return widgets_.ErrorBoxes().back().text;
  }

  // Shows 2.jpg, another picture, in the area.
  void ShowOtherPicture() { form_->Picture1->Picture().LoadFromFile("2.jpg"); }

  testing_support::ScopedWorkingDirectory dir_;
  HeadlessApp fixture_;
  HeadlessBackend& widgets_ = *fixture_.widgets;
  TTestForm* form_ = nullptr;
  long fail_at_ = 0;
  ReadFault read_fault_ = ReadFault::kNone;
  std::size_t read_fails_after_ = 0;
};

TEST_F(LoadFaultTest, EachFailureEndsInTheErrorBoxOrIsAbsorbedAndTheNextLoadShowsThePicture) {
  // Larger than the area, so that only part of each is decoded: the rows below it passed over,
  // and the progressive one in a frame that ends below the area.
  struct File {
    const char* what;
    testing_support::JpegOptions options;
  };
  const File files[] = {
      {"baseline", {.width = 120, .height = 160, .noise = true}},
      {"progressive", {.width = 120, .height = 160, .progressive = true, .noise = true}},
      {"restart intervals", {.width = 120, .height = 160, .restart_interval = 2, .noise = true}},
  };
  const std::string out_of_memory = ErrorBoxText("Out of memory");
  WriteFile("2.jpg", EncodeJpeg({.width = 30, .height = 20, .grayscale = true}));
  for (const File& file : files) {
    SCOPED_TRACE(file.what);
    const std::vector<std::uint8_t> bytes = EncodeJpeg(file.options);
    WriteFile("1.jpg", bytes);
    const std::vector<std::uint8_t> expected = Expected();
    ASSERT_EQ(expected.size(), 50u * 40u * 4u);

    // Once before counting, for what the process sets up on first use (the stack trace's
    // library among it).
    ASSERT_EQ(Press(1), out_of_memory);
    ASSERT_EQ(Press(0), "");
    ASSERT_EQ(Press(0), "");
    ASSERT_EQ(Shown(), expected);
    const long kept_by_picture = AllocationsKept();
    EXPECT_GT(kept_by_picture, 0);

    // The load's allocations, up to the picture made current: a picture of the area's size
    // without a control to show it.
    long allocations = 0;
    {
      TPicture picture;
      picture.SetVisibleRegion([] { return PictureRegion{50, 40}; });
      CountAllocations(0);
      picture.LoadFromFile("1.jpg");
      allocations = StopCountingAllocations();
    }
    EXPECT_GT(allocations, 10);
    ::testing::Test::RecordProperty(std::string(file.what) + " allocations",
                                    std::to_string(allocations));

    int boxes = 0;
    for (long fail_at = 1; fail_at <= allocations; ++fail_at) {
      SCOPED_TRACE(::testing::Message() << "allocation " << fail_at << " of " << allocations);
      ShowOtherPicture();
      const std::vector<std::uint8_t> before = Shown();
      const Raster* graphic = form_->Picture1->Picture().Graphic();
      const int open_files = OpenFileCount();
      const std::string box = Press(fail_at);
      ASSERT_TRUE(AllocationFailed());
      if (!box.empty()) {
        ++boxes;
        EXPECT_EQ(box, out_of_memory);
        EXPECT_EQ(Shown(), before);
        EXPECT_EQ(form_->Picture1->Picture().Graphic(), graphic);
        EXPECT_EQ(form_->Picture1->Picture().FileName(), "2.jpg");
        EXPECT_EQ(AllocationsKept(), 0) << "the failed load kept memory";
      } else {
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(AllocationsKept(), kept_by_picture);
      }
      EXPECT_EQ(OpenFileCount(), open_files) << "the file was left open";
      ASSERT_EQ(Press(0), "");
      ASSERT_EQ(Shown(), expected);
    }
    EXPECT_GT(boxes, allocations / 2);
    ::testing::Test::RecordProperty(std::string(file.what) + " failures shown",
                                    std::to_string(boxes));

    // Reads that fail, come a byte at a time or are interrupted by signals.
    struct ReadCase {
      const char* what;
      ReadFault fault;
      std::size_t after;
      const char* error;  // null: the picture shows
    };
    const ReadCase reads[] = {
        {"one byte a read", ReadFault::kOneByte, 0, nullptr},
        {"every other read interrupted", ReadFault::kInterrupted, 0, nullptr},
        {"a read failing in the header", ReadFault::kFails, 100, "JPEG error"},
        {"a read failing in the scans", ReadFault::kFails, bytes.size() / 2, "JPEG error"},
        {"a read failing before the end-of-image marker", ReadFault::kFails, bytes.size() - 2,
         "JPEG error"},
    };
    for (const ReadCase& read : reads) {
      SCOPED_TRACE(read.what);
      ShowOtherPicture();
      const std::vector<std::uint8_t> before = Shown();
      const int open_files = OpenFileCount();
      const std::string box = Press(0, read.fault, read.after);
      if (read.error != nullptr) {
        EXPECT_EQ(box, ErrorBoxText(read.error));
        EXPECT_EQ(Shown(), before);
        EXPECT_EQ(AllocationsKept(), 0);
      } else {
        EXPECT_EQ(box, "");
        EXPECT_EQ(Shown(), expected);
      }
      EXPECT_EQ(OpenFileCount(), open_files) << "the file was left open";
    }
  }
}

// Whatever handler lets memory that could not be allocated escape: the error box says so in
// words.
TEST_F(LoadFaultTest, AnAllocationFailureEscapingAHandlerIsShownAsOutOfMemory) {
  form_->on_go = [] { throw std::bad_alloc(); };
  widgets_.Click(form_->Go->BasePeer());
  ASSERT_EQ(widgets_.ErrorBoxes().size(), 1u);
  EXPECT_EQ(widgets_.ErrorBoxes()[0].text, ErrorBoxText("Out of memory"));
}

// The guard itself meets memory running out while it handles such an error: each allocation from
// the throw on fails in turn, each time in a process of its own. The error never escapes the
// guard (that would end the program by abort): the box says "Out of memory", or a failure while
// the box is being put up ends the program with 0, as any error while reporting one does.
TEST_F(LoadFaultTest, TheGuardHoldsAnOutOfMemoryErrorWhicheverOfItsAllocationsFails) {
  for (long fail_at = 1; fail_at <= 24; ++fail_at) {
    SCOPED_TRACE(fail_at);
    EXPECT_EXIT(
        {
          form_->on_go = [fail_at] {
            CountAllocations(fail_at);
            throw std::bad_alloc();
          };
          widgets_.Click(form_->Go->BasePeer());
          StopCountingAllocations();
          const bool shown = widgets_.ErrorBoxes().size() == 1 &&
                             widgets_.ErrorBoxes()[0].text == ErrorBoxText("Out of memory");
          std::_Exit(shown ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace toolkit::testing
