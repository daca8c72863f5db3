#include "toolkit/label.h"

#include <algorithm>

#include "toolkit/text/text.h"

namespace toolkit {

const ClassInfo& TLabel::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TLabel";
    c.parent = &TControl::StaticClass();
    c.create = [] { return std::make_unique<TLabel>(); };
    c.properties = {
        StringProperty("Caption", &TLabel::SetCaption),
        BooleanProperty("ParentColor", &TLabel::SetParentColor),
    };
    return c;
  }();
  return info;
}

void TLabel::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  // While loading, the stored size may still follow; the size is settled in Loaded.
  if (!Loading()) AdjustSize();
  Changed(Change::kText);
}

std::vector<std::string_view> TLabel::Lines() const { return SplitLines(caption_); }

void TLabel::Loaded() {
  TControl::Loaded();
  AdjustSize();
}

void TLabel::AdjustSize() {
  WidgetSet* widgets = Widgets();
  if (widgets == nullptr) return;
  int width = 0;
  int height = 0;
  for (std::string_view line : Lines()) {
    TextSize size = widgets->MeasureLine(line);
    width = std::max(width, size.width);
    height += size.height;
  }
  SetBounds({Left(), Top(), width, height});
}

}  // namespace toolkit
