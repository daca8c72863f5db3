#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {

// What holds forms (the application): the backend that shows them.
class FormHost {
 public:
  virtual Backend& GetBackend() = 0;

 protected:
  ~FormHost() = default;
};

// A top-level window. Left and Top place the outer corner of its frame on the screen; Width and
// Height (the same as ClientWidth and ClientHeight) size its client area, the frame being added
// around it. It is placed exactly there, never centred, and sizeable.
class TForm : public TControl {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  explicit TForm(FormHost& host);
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int width) { SetWidth(width); }
  void SetClientHeight(int height) { SetHeight(height); }
  // The library release the description was made with; kept, not interpreted.
  const std::string& ToolkitVersion() const { return toolkit_version_; }
  void SetToolkitVersion(std::string version) { toolkit_version_ = std::move(version); }

  // Controls in the order they were placed on the form.
  const std::vector<TControl*>& Controls() const { return controls_; }
  void InsertControl(TControl& control);
  void RemoveControl(TControl& control);

  // Controls that take the keyboard focus, by tab order (ties keep creation order).
  std::vector<TControl*> TabList() const;
  // The control that Tab (forward) or Shift+Tab moves the focus to from `current`, wrapping
  // around; the first in tab order when `current` is not in the list.
  TControl* FindNextControl(const TControl* current, bool forward) const;
  // Moves the keyboard focus as Tab (forward) or Shift+Tab does, from the control that has it.
  void SelectNext(bool forward);
  // The control of this form whose peer `peer` is, if any.
  TControl* FindControl(const ControlPeer& peer) const;

  // Reads the layout description embedded under the upper-cased class name. A missing one is an
  // error when `required`, else the form stays empty.
  void InitFromResource(bool required);

  // Puts the native window on screen, with a peer for the form and for each of its controls;
  // from then on the peers mirror every change.
  void Show();
  bool HandleAllocated() const { return peer_ != nullptr; }

  Backend* OwnerBackend() const override { return &host_.GetBackend(); }

  // A form's peer is made by Show, with those of its controls.
  void CreatePeer(FormPeer&) override {}
  void DestroyPeer() override;
  ControlPeer* BasePeer() const override { return peer_.get(); }
  FormPeer* Peer() const { return peer_.get(); }

 private:
  FormHost& host_;
  std::string caption_;
  std::string toolkit_version_;
  std::vector<TControl*> controls_;
  std::unique_ptr<FormPeer> peer_;
};

}  // namespace toolkit
