#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace toolkit {

// A text drawn on the form: left- and top-aligned, transparent, no word wrap. It sizes itself to
// its text, keeping its top-left corner: as wide as its longest line, one line height per line,
// a new line starting at each CR, LF or CR LF.
class TLabel : public TControl {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  std::vector<std::string_view> Lines() const;

  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool parent_color) { parent_color_ = parent_color; }

  void Loaded() override;

 private:
  void AdjustSize();

  std::string caption_;
  bool parent_color_ = true;
};

}  // namespace toolkit
