#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/peer/label_peer.h"

namespace toolkit {

// A text drawn on the form: left- and top-aligned, transparent, no word wrap. It sizes itself to
// its text, keeping its top-left corner: as wide as its longest line, one line height per line,
// a new line starting at each CR, LF or CR LF. An ampersand marks the accelerator (see
// StripAccelerator).
class TLabel : public TControl {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  // The lines as they are drawn, each one line height below the last; laid out once the label
  // is on a form of an application.
  const std::vector<LabelLine>& Lines() const { return lines_; }
  // What a screen reader reads: the lines as drawn, one after the other, each ended by a line
  // feed but the last.
  std::string AccessibleName() const;

  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool parent_color) { parent_color_ = parent_color; }

  void Loaded() override;

  void DestroyPeer() override { peer_.reset(); }
  ControlPeer* BasePeer() const override { return peer_.get(); }

 protected:
  void MakePeer(FormPeer& window) override;
  void PushProperties() override { PushLines(); }

 private:
  // The lines and the name screen readers read.
  void PushLines();
  // Lays the lines out and sizes the label to them.
  void AdjustSize();

  std::string caption_;
  std::vector<LabelLine> lines_;
  bool parent_color_ = true;
  std::unique_ptr<LabelPeer> peer_;
};

}  // namespace toolkit
