#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"

namespace toolkit::testing {

// A form class with one control of each kind and one handler, embedded (as TTESTFORM) in the
// test program from kTestFormText.
class TTestForm : public TForm {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }
  using TForm::TForm;

  TListBox* List = nullptr;
  TLabel* Title = nullptr;
  TButton* Go = nullptr;
  TButton* Other = nullptr;
  TImage* Picture1 = nullptr;

  void GoClick(TObject* sender);

  // What GoClick does besides counting.
  std::function<void()> on_go;
  int go_clicks = 0;
  TObject* last_sender = nullptr;
};

// A form class the test program has no layout description for.
class TBareForm : public TForm {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }
  using TForm::TForm;
};

// A form class whose embedded layout description names a property no class has.
class TBrokenForm : public TForm {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }
  using TForm::TForm;
};

// The text form of TTestForm's layout description.
std::string_view TestFormText();

std::vector<std::uint8_t> Binary(std::string_view text);

// An initialised application on the headless backend.
struct HeadlessApp {
  explicit HeadlessApp(ProcessEnvironment environment = {"horoscope", {}, {}});
  HeadlessBackend* widgets;
  std::unique_ptr<TApplication> app;
};

}  // namespace toolkit::testing
