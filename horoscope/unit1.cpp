/*
 * Publishes the window's components and click handler by name, and answers the OK button by
 * copying the chosen catalogue row into two labels and the image.
 */
#include "horoscope/unit1.h"

#include <string>

#include "horoscope/catalogue.h"

namespace horoscope {

TForm1* Form1 = nullptr;

const toolkit::ClassInfo& TForm1::StaticClass() {
  // Built once, on the first call; later calls return the same object.
  static const toolkit::ClassInfo info = [] {
    using toolkit::PublishedField;
    toolkit::ClassInfo c;
    c.name = "TForm1";
    c.parent = &TForm::StaticClass();
    c.fields = {
        PublishedField("Button1", &TForm1::Button1), PublishedField("Button2", &TForm1::Button2),
        PublishedField("Image1", &TForm1::Image1),   PublishedField("Label1", &TForm1::Label1),
        PublishedField("Label2", &TForm1::Label2),   PublishedField("Label3", &TForm1::Label3),
        PublishedField("Label4", &TForm1::Label4),   PublishedField("ListBox1", &TForm1::ListBox1),
    };
    c.methods = {toolkit::PublishedMethod("Button1Click", &TForm1::Button1Click)};
    return c;
  }();
  return info;
}

void TForm1::Button1Click(toolkit::TObject* /*Sender*/) {
  const SignEntry* sign = FindSign(ListBox1->ItemIndex());
  // With no line chosen, the labels and the picture keep what they showed.
  if (sign == nullptr) return;
  // Set before the load, so a failed picture leaves the new years beside the old description.
  Label2->SetCaption(std::string(sign->years_text));
  // A picture that fails to load ends the command here: the description stays as it was.
  Image1->Picture().LoadFromFile(std::string(sign->picture_file));
  Label4->SetCaption(std::string(sign->description_text));
}

}  // namespace horoscope
