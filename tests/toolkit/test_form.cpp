/*
 * Supplies the forms, layout streams and headless application that toolkit tests work with. The
 * class tables give the layout reader the names it can bind, and LinkedResources turns the layout
 * texts into binary and hands them out under upper-case class names. HeadlessApp yields an
 * application that is already initialized.
 */
#include "tests/toolkit/test_form.h"

#include "toolkit/resources.h"
#include "tools/formtext/text_to_binary.h"

namespace toolkit::testing {

// Object names and the OnClick value have to match the tables in TTestForm::StaticClass. TabOrder
// differs from the order of the objects: Other has 0, List 1 and Go 2, though Other comes last of
// the three.
const std::string_view kTestFormText = R"(object TestForm: TTestForm
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = 'Test'
  object List: TListBox
    Left = 8
    Top = 8
    Width = 100
    Height = 80
    Items.Strings = (
      'один'
      'two'
      'three'
    )
    TabOrder = 1
  end
  object Title: TLabel
    Left = 120
    Top = 10
    Width = 99
    Height = 99
    Caption = 'Title'
  end
  object Go: TButton
    Left = 8
    Top = 100
    Width = 80
    Height = 30
    Caption = 'Go'
    OnClick = GoClick
    TabOrder = 2
  end
  object Other: TButton
    Left = 100
    Top = 100
    Width = 80
    Height = 30
    Caption = 'Other'
    TabOrder = 0
  end
  object Picture1: TImage
    Left = 120
    Top = 40
    Width = 50
    Height = 40
  end
end
)";

const ClassInfo& TTestForm::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TTestForm";
    c.parent = &TForm::StaticClass();
    c.fields = {PublishedField("List", &TTestForm::List),
                PublishedField("Title", &TTestForm::Title), PublishedField("Go", &TTestForm::Go),
                PublishedField("Other", &TTestForm::Other),
                PublishedField("Picture1", &TTestForm::Picture1)};
    c.methods = {PublishedMethod("GoClick", &TTestForm::GoClick)};
    return c;
  }();
  return info;
}

void TTestForm::GoClick(TObject* sender) {
  ++go_clicks;
  last_sender = sender;
  // Runs after the counter and sender are updated, so the callback sees this click already
  // recorded; it may be left empty.
  if (on_go) on_go();
}

const ClassInfo& TBareForm::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TBareForm";
    c.parent = &TForm::StaticClass();
    return c;
  }();
  return info;
}

const ClassInfo& TBrokenForm::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TBrokenForm";
    c.parent = &TForm::StaticClass();
    return c;
  }();
  return info;
}

std::vector<std::uint8_t> Binary(std::string_view text) { return formtext::TextToBinary(text); }

HeadlessApp::HeadlessApp(ProcessEnvironment environment) {
  auto owned = std::make_unique<HeadlessWidgetSet>();
  // The raw pointer is taken before the move, because the application owns the widget set from
  // then on.
  widgets = owned.get();
  app = std::make_unique<TApplication>(std::move(owned), std::move(environment));
  app->Initialize();
}

}  // namespace toolkit::testing

namespace toolkit {

std::span<const EmbeddedResource> LinkedResources() {
  static const std::vector<std::uint8_t> stream = testing::Binary(testing::kTestFormText);
  static const std::vector<std::uint8_t> broken =
      testing::Binary("object BrokenForm: TBrokenForm\n  Caption = 'x'\n  Bogus = 1\nend\n");
  // Static, since the returned span points into this array after the function returns.
  static const EmbeddedResource resources[] = {{"TTESTFORM", stream}, {"TBROKENFORM", broken}};
  return resources;
}

}  // namespace toolkit
