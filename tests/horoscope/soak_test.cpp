#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "horoscope/catalogue.h"
#include "horoscope/unit1.h"
#include "testkit/temp_dir.h"
#include "tests/horoscope/headless_window.h"
#include "toolkit/headless/headless_backend.h"

namespace horoscope {
namespace {

// A thousand presses alternating the two signs, the Snake's picture missing half the time and
// every error box answered OK: after each press the window shows what the OK command's outcome
// table says, whatever came before.
TEST(Soak, AThousandPressesKeepTheWindowInStep) {
  testing_support::ScopedWorkingDirectory dir;
  const std::filesystem::path samples = HOROSCOPE_SAMPLES_DIR;
  std::filesystem::copy_file(samples / "1.jpg", "1.jpg");

  HeadlessWindow window;
  toolkit::HeadlessBackend& widgets = *window.backend;
  TForm1* form = window.form;

  // The pixels each sign's picture decodes to.
  std::vector<std::uint8_t> pixels[2];
  for (int sign = 0; sign < 2; ++sign) {
    toolkit::TPicture picture;
    picture.LoadFromFile((samples / (sign == 0 ? "1.jpg" : "2.jpg")).string());
    const toolkit::Raster& raster = *picture.Graphic();
    pixels[sign].assign(raster.Pixels(),
                        raster.Pixels() + raster.Stride() * std::size_t(raster.Height()));
  }

  // What the window should show: the years of the last press, and the picture and description
  // of the last press whose picture loaded.
  std::string years = "Label2";
  std::string description = "Label4";
  int picture_sign = -1;
  std::size_t boxes = 0;
  for (int press = 0; press < 1000; ++press) {
    const int sign = press % 2;
    const bool snake_missing = (press / 2) % 2 == 1;
    if (sign == 1) {
      if (snake_missing) {
        std::filesystem::remove("2.jpg");
      } else {
        std::filesystem::copy_file(samples / "2.jpg", "2.jpg",
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
    widgets.SelectLine(form->ListBox1->BasePeer(), sign);
    if (sign == 1 && snake_missing) widgets.ExpectErrorBox();
    widgets.Click(form->Button1->BasePeer());

    years = SignCatalogue()[static_cast<std::size_t>(sign)].years_text;
    if (sign == 1 && snake_missing) {
      ++boxes;
    } else {
      description = SignCatalogue()[static_cast<std::size_t>(sign)].description_text;
      picture_sign = sign;
    }
    ASSERT_EQ(ShownLabelText(*widgets.Find(form->Label2->BasePeer())), years) << "press " << press;
    ASSERT_EQ(ShownLabelText(*widgets.Find(form->Label4->BasePeer())), description)
        << "press " << press;
    ASSERT_TRUE(widgets.Find(form->Image1->BasePeer())->picture_pixels ==
                pixels[static_cast<std::size_t>(picture_sign)])
        << "press " << press;
    ASSERT_EQ(widgets.ErrorBoxes().size(), boxes) << "press " << press;
  }
  EXPECT_EQ(boxes, 250u);
  // The last press was the Snake with its picture missing: its years beside the Dragon.
  EXPECT_EQ(ShownLabelText(*widgets.Find(form->Label2->BasePeer())), SignCatalogue()[1].years_text);
  EXPECT_EQ(ShownLabelText(*widgets.Find(form->Label4->BasePeer())),
            SignCatalogue()[0].description_text);
}

}  // namespace
}  // namespace horoscope
