/*
 * Lays out a label's caption and hands the result to its peer. SetCaption and Loaded both lead to
 * AdjustSize, which splits and measures the caption, stores the lines, sets the bounds and pushes
 * the lines; PushLines does nothing until MakePeer has made a peer.
 */
#include "toolkit/label.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "toolkit/accelerator.h"
#include "toolkit/peer/backend.h"
#include "toolkit/peer/form_peer.h"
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
}

void TLabel::Loaded() {
  TControl::Loaded();
  AdjustSize();
}

void TLabel::MakePeer(FormPeer& window) { peer_ = window.CreateLabel(); }

void TLabel::PushLines() {
  if (!peer_) return;
  peer_->SetLines(lines_);
  peer_->SetAccessibleName(AccessibleName());
}

std::string TLabel::AccessibleName() const {
  std::string name;
  for (const LabelLine& line : lines_) {
    // Compares addresses, not the name built so far, so an empty first line still gets its line
    // feed: the lines "" and "a" give "\na".
    if (&line != &lines_.front()) name += '\n';
    name += line.text;
  }
  return name;
}

void TLabel::AdjustSize() {
  Backend* backend = OwnerBackend();
  // Without a backend nothing can be measured, so the earlier lines and bounds stay.
  if (backend == nullptr) return;
  std::vector<LabelLine> lines;
  bool marked = false;
  int width = 0;
  int top = 0;
  for (std::string_view line : SplitLines(caption_)) {
    MarkedText shown = StripAccelerator(line);
    // Measured without the accelerator mark, which is not drawn and must not widen the label.
    TextSize size = backend->MeasureLine(shown.text);
    // The caption has one accelerator: the first mark.
    if (marked) shown.accelerator.reset();
    marked = marked || shown.accelerator.has_value();
    lines.push_back({std::move(shown.text), top, shown.accelerator});
    width = std::max(width, size.width);
    top += size.height;
  }
  lines_ = std::move(lines);
  SetBounds({Left(), Top(), width, top});
  PushLines();
}

}  // namespace toolkit
