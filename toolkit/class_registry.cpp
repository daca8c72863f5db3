#include <array>
#include <string_view>

#include "toolkit/button.h"
#include "toolkit/class_info.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"
#include "toolkit/text/text.h"

namespace toolkit {

const ClassInfo* FindClass(std::string_view name) {
  // Every class a layout description can create; a new one is one more row.
  static const std::array<const ClassInfo*, 4> kClasses = {
      &TListBox::StaticClass(), &TLabel::StaticClass(), &TButton::StaticClass(),
      &TImage::StaticClass()};
  for (const ClassInfo* info : kClasses) {
    if (SameIdentifier(info->name, name)) return info;
  }
  return nullptr;
}

}  // namespace toolkit
