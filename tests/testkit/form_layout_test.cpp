#include "testkit/form_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "testkit/jpeg_writer.h"
#include "testkit/temp_dir.h"

namespace testing_support {
namespace {

FormLayout ReadText(const std::string& text) {
  const TempDirectory directory;
  const std::filesystem::path path = directory.Path() / "layout.form";
  WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  return FormLayout::Read(path);
}

// Values of every kind stand between the integers: none of them may be taken for a property or
// for the end of a component.
TEST(FormLayout, TakesEachComponentsIntegersPastValuesOfEveryKind) {
  const FormLayout layout = ReadText(R"(object Form1: TForm1
  Left = -20
  Top = 30
  Width = 40
  Height = 50
  Caption = 'end' + 'Width = 1' + #13
  Items.Strings = (
    'end'
    'Top = 2'
  )
  Anchors = [akLeft, akTop]
  Picture.Data = {0A0B}
  Columns = <
    item
      Width = 3
    end>
  object TPanel
    Left = 4
  end
  object Button1: TButton [1]
    Left = 5
    Top = 6
    Width = 7
    Height = 8
  end
end
)");
  EXPECT_EQ(layout.Corner("Form1").x, -20);
  EXPECT_EQ(layout.Corner("Form1").y, 30);
  EXPECT_EQ(layout.Integer("Form1", "Width"), 40);
  EXPECT_EQ(layout.Integer("Form1", "Height"), 50);
  EXPECT_EQ(layout.Bounds("Button1"), (Rect{5, 6, 7, 8}));
  // The collection item's Width is the item's, not the form's; the unnamed panel has no name to
  // be found by.
  EXPECT_THROW(layout.Integer("TPanel", "Left"), std::out_of_range);
}

TEST(FormLayout, AsksForWhatIsNotThereOrWhatIsNoLayoutFail) {
  const FormLayout layout = ReadText("object Form1: TForm1\n  Left = 1\n  Caption = 'x'\nend\n");
  EXPECT_THROW(layout.Integer("Form2", "Left"), std::out_of_range);
  EXPECT_THROW(layout.Integer("Form1", "Top"), std::out_of_range);
  EXPECT_THROW(layout.Integer("Form1", "Caption"), std::out_of_range);
  EXPECT_THROW(ReadText("object Form1: TForm1\n  Left = \nend\n"), std::runtime_error);
  EXPECT_THROW(FormLayout::Read("no such file.form"), std::runtime_error);
}

TEST(FormLayout, ReadsTheWindowsOwnDescription) {
  const Rect list = WindowLayout().Bounds("ListBox1");
  EXPECT_GT(list.width, 0);
  EXPECT_LE(list.Right(), WindowLayout().Integer("Form1", "ClientWidth"));
  EXPECT_LE(list.Bottom(), WindowLayout().Integer("Form1", "ClientHeight"));
}

}  // namespace
}  // namespace testing_support
