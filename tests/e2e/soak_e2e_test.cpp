// Long use end to end: a thousand presses of OK through real input, alternating the two signs,
// the Snake's picture missing every other time and each error box answered OK. After every
// press the window must show what the OK command leaves, and the process must not grow.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testkit/image.h"
#include "tests/e2e/horoscope_window.h"
#include "tests/support/jpeg_files.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kPresses = 1000;
// Memory is sampled every hundred presses. A process that keeps something per press grows from
// the first samples to the last; allocators and the sanitizers' holds on freed memory make it
// swing up and down by a few MiB meanwhile. So the lowest of the last three samples is compared
// with the highest of the first two, the first taken after a hundred presses, once the caches
// of the toolkit, the fonts and the error box are full.
constexpr int kSampleEvery = 100;
constexpr std::size_t kSamplesCompared = 3;
// Either picture is 274 KiB as pixels: keeping one per press would pass this within thirty.
constexpr long kAllowedGrowthKiB = 8L * 1024;

// The resident memory of process `pid`, in KiB.
std::optional<long> ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::istringstream fields(line.substr(6));
    long kib = 0;
    if (fields >> kib) return kib;
  }
  return std::nullopt;
}

// Which sign each part of the window shows: -1 while it shows the layout's own text or nothing.
struct Shown {
  int years = -1;
  int picture = -1;
  int description = -1;
};

const Rect kYearsArea = LabelArea(kLabel2);
const Rect kDescriptionArea = LabelArea(kLabel4, 40);

class Soak : public HoroscopeWindow {
 protected:
  // The program as users run it, with no debug log: what is measured is the program's own
  // memory, not what writing a stack trace to a log costs on every failed press.
  Soak() { debug_log_ = false; }

  bool Shows(const Image& shot, const Shown& expected) const {
    return SameInside(shot, Look(expected.years), kYearsArea) &&
           SameInside(shot, Look(expected.picture), kImage1) &&
           SameInside(shot, Look(expected.description), kDescriptionArea);
  }

  const Image& Look(int sign) const { return look_.at(static_cast<std::size_t>(sign)); }

  // The first time a sign's picture loads: waits until the whole window has settled with it
  // (the picture as decoded, the years and description changed, nothing moving a moment later)
  // and keeps that screenshot as the sign's look, which later presses are compared with.
  void Learn(int sign, const Image& picture) {
    const Image& before = sign == 0 ? start_ : look_[0];
    Image shot;
    ASSERT_TRUE(WaitUntil([&] {
      shot = Capture();
      for (int y = 0; y < picture.Height(); y += 13) {
        for (int x = 0; x < picture.Width(); x += 13) {
          if (!(shot.At(kImage1.left + x, kImage1.top + y) == picture.At(x, y))) return false;
        }
      }
      if (SameInside(shot, before, kYearsArea) || SameInside(shot, before, kDescriptionArea)) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return SameInside(Capture(), shot, {0, 0, kClientWidth, kClientHeight});
    })) << "sign "
        << sign << " never showed";
    ExpectPictureArea(shot, picture, background_);
    look_.at(static_cast<std::size_t>(sign)) = shot;
  }

  // Empty until the sign first showed.
  std::array<Image, 2> look_;
};

TEST_F(Soak, AThousandPressesKeepTheWindowInStepAndTheProcessFromGrowing) {
  ProvideSamples({"1.jpg"});
  ASSERT_NO_FATAL_FAILURE(Start());
  const fs::path samples = HOROSCOPE_SAMPLES_DIR;
  const std::array<Image, 2> pictures = {DecodeJpeg(samples / "1.jpg"),
                                         DecodeJpeg(samples / "2.jpg")};

  Shown shown;
  int boxes = 0;
  std::vector<long> resident_kib;
  const auto began = std::chrono::steady_clock::now();
  for (int press = 0; press < kPresses; ++press) {
    const int sign = press % 2;
    const bool missing = sign == 1 && (press / 2) % 2 == 1;
    if (missing) {
      fs::remove(directory_.Path() / "2.jpg");
    } else if (sign == 1) {
      ProvideSamples({"2.jpg"});
    }
    x_->ClickAt(*window_, RowText(static_cast<std::size_t>(sign)));
    // Wine can lose a click that comes at once after another: see the line taken first. (Only
    // the start of it: the theme fades the line left behind out over a few frames.)
    ASSERT_TRUE(WaitUntil([&] { return RowSelected(Capture(), static_cast<std::size_t>(sign)); }))
        << "press " << press;
    x_->ClickAt(*window_, kButton1.Centre());

    shown.years = sign;
    if (missing) {
      ASSERT_TRUE(FocusedErrorBox().has_value()) << "no error box at press " << press;
      // Enter answers OK, the default.
      x_->PressKey(XK_Return);
      ASSERT_TRUE(ErrorBoxGone()) << "press " << press;
      ++boxes;
    } else {
      shown.picture = sign;
      shown.description = sign;
    }
    if (look_.at(static_cast<std::size_t>(sign)).Width() == 0 && !missing) {
      ASSERT_NO_FATAL_FAILURE(Learn(sign, pictures.at(static_cast<std::size_t>(sign))));
    } else {
      ASSERT_TRUE(WaitUntil([&] { return Shows(Capture(), shown); }))
          << "press " << press << ": the window does not show the years of sign " << shown.years
          << ", the picture of sign " << shown.picture << " and the description of sign "
          << shown.description;
    }

    if ((press + 1) % kSampleEvery == 0) {
      std::optional<long> resident = ResidentKiB(program_->Pid());
      ASSERT_TRUE(resident.has_value()) << "no resident memory figure for the program";
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - began;
      std::cout << "after " << press + 1 << " presses, " << elapsed.count() << " s: resident "
                << *resident << " KiB" << std::endl;
      resident_kib.push_back(*resident);
    }
  }
  EXPECT_EQ(boxes, kPresses / 4);
  ASSERT_EQ(resident_kib.size(), std::size_t{kPresses / kSampleEvery});
  const long early = std::max(resident_kib[0], resident_kib[1]);
  const long late = *std::min_element(resident_kib.end() - kSamplesCompared, resident_kib.end());
  RecordProperty("resident_kib_early", std::to_string(early));
  RecordProperty("resident_kib_late", std::to_string(late));
  EXPECT_LE(late - early, kAllowedGrowthKiB)
      << "the program grew from " << early << " KiB to " << late << " KiB";

  // The last press was the Snake with its picture missing: its years beside the Dragon.
  Image shot = Capture();
  EXPECT_TRUE(Shows(shot, {1, 0, 0}));
  ExpectPictureArea(shot, pictures[0], background_);
  CloseAndExpectExitCode0();
}

}  // namespace
}  // namespace e2e
