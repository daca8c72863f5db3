#pragma once

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"

namespace horoscope {

// The program's window. Its layout lives in its layout description (unit1.form), which sets
// the fields below and binds Button1's click to Button1Click by name.
class TForm1 : public toolkit::TForm {
 public:
  static const toolkit::ClassInfo& StaticClass();
  const toolkit::ClassInfo& ClassType() const override { return StaticClass(); }

  explicit TForm1(toolkit::TApplication& owner) : TForm(owner) {}

  toolkit::TButton* Button1 = nullptr;
  toolkit::TButton* Button2 = nullptr;
  toolkit::TImage* Image1 = nullptr;
  toolkit::TLabel* Label1 = nullptr;
  toolkit::TLabel* Label2 = nullptr;
  toolkit::TLabel* Label3 = nullptr;
  toolkit::TLabel* Label4 = nullptr;
  toolkit::TListBox* ListBox1 = nullptr;

  // The OK command: shows the years, the picture and the description of the chosen sign.
  void Button1Click(toolkit::TObject* Sender);
};

extern TForm1* Form1;

}  // namespace horoscope
