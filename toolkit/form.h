#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/control_host.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {

class TForm;

// What holds forms (the application).
class FormHost {
 public:
  // The backend that shows the forms.
  virtual Backend& GetBackend() = 0;
  // Runs the work of an event, catching the errors that escape handlers.
  virtual void DispatchEvent(const std::function<void()>& work) = 0;
  // The user asked to close `form`'s window.
  virtual void FormCloseRequested(TForm& form) = 0;

 protected:
  ~FormHost() = default;
};

// A top-level window. Left and Top place the outer corner of its frame on the screen; Width and
// Height (the same as ClientWidth and ClientHeight) size its client area, the frame being added
// around it. It is placed exactly there, never centred, and sizeable.
class TForm : public TControl, public ControlHost, private FormEvents {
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
  void InsertControl(TControl& control) override;
  void RemoveControl(TControl& control) override;

  // Controls that take the keyboard focus, by tab order (ties keep creation order).
  std::vector<TControl*> TabList() const;
  // The control that Tab (forward) or Shift+Tab moves the focus to from `current`, wrapping
  // around; the first in tab order when `current` is not in the list.
  TControl* FindNextControl(const TControl* current, bool forward) const;
  // Moves the keyboard focus as Tab (forward) or Shift+Tab does, from the active control.
  void SelectNext(bool forward);
  // The control with the keyboard focus of the form's window while it is on screen, else null.
  // The core puts the focus there (on Show, the first in tab order; on Tab), and the user's
  // clicks move it.
  TControl* ActiveControl() const { return active_control_; }

  // Reads the layout description embedded under the upper-cased class name. A missing one is an
  // error when `required`, else the form stays empty.
  void InitFromResource(bool required);

  // Puts the native window on screen, with a peer for the form and for each of its controls;
  // from then on the peers mirror every change.
  void Show();
  bool HandleAllocated() const { return peer_ != nullptr; }

  Backend* OwnerBackend() const override { return &host_.GetBackend(); }

  void DestroyPeer() override;
  ControlPeer* BasePeer() const override { return peer_.get(); }
  FormPeer* Peer() const { return peer_.get(); }

  ControlHost* AsControlHost() override { return this; }

 protected:
  // A form's peer is made by Show, with those of its controls.
  void MakePeer(FormPeer&) override {}
  void PushProperties() override { PushCaption(); }

 private:
  // ControlHost
  Backend* HostBackend() const override { return OwnerBackend(); }
  void DispatchEvent(const std::function<void()>& work) override { host_.DispatchEvent(work); }
  void FocusTaken(TControl& control) override { active_control_ = &control; }
  // FormEvents
  void TabPressed(bool forward) override;
  void CloseRequested() override { host_.FormCloseRequested(*this); }

  void PushCaption();

  FormHost& host_;
  std::string caption_;
  std::string toolkit_version_;
  std::vector<TControl*> controls_;
  TControl* active_control_ = nullptr;
  std::unique_ptr<FormPeer> peer_;
};

}  // namespace toolkit
