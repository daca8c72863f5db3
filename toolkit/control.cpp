/*
 * Stores a control's bounds and window, and links the control with its peer in both directions.
 * Setters store first and then push, which does nothing while there is no peer; CreatePeer later
 * replays the stored state. Events from the peer travel the other way, through the parent window
 * to the application.
 */
#include "toolkit/control.h"

#include "toolkit/control_host.h"
#include "toolkit/exception.h"
#include "toolkit/peer/control_peer.h"

namespace toolkit {

const ClassInfo& TControl::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TControl";
    c.properties = {
        IntegerProperty("Left", &TControl::SetLeft),
        IntegerProperty("Top", &TControl::SetTop),
        // Negative sizes make no sense for anything on screen.
        IntegerProperty("Width", &TControl::SetWidth, 0, 32767),
        IntegerProperty("Height", &TControl::SetHeight, 0, 32767),
    };
    return c;
  }();
  return info;
}

void TControl::SetLeft(int left) { SetBounds({left, bounds_.top, bounds_.width, bounds_.height}); }
void TControl::SetTop(int top) { SetBounds({bounds_.left, top, bounds_.width, bounds_.height}); }
void TControl::SetWidth(int width) {
  SetBounds({bounds_.left, bounds_.top, width, bounds_.height});
}
void TControl::SetHeight(int height) {
  SetBounds({bounds_.left, bounds_.top, bounds_.width, height});
}

void TControl::SetBounds(const Rect& bounds) {
  if (bounds == bounds_) return;
  bounds_ = bounds;
  PushBounds();
}

void TControl::PushBounds() {
  if (ControlPeer* peer = BasePeer()) peer->SetBounds(bounds_);
}

void TControl::CreatePeer(FormPeer& window) {
  // The peer has to exist before the push: PushBounds silently does nothing while BasePeer is
  // null.
  MakePeer(window);
  PushState();
}

void TControl::PushState() {
  PushBounds();
  PushProperties();
}

void TControl::SetParent(ControlHost* parent) {
  if (parent == parent_) return;
  // The peer lives inside its window.
  DestroyPeer();
  if (parent_ != nullptr) parent_->RemoveControl(*this);
  // Set before InsertControl, because a form already on screen makes the peer in that call, and
  // Dispatch drops the peer's events while parent_ is null.
  parent_ = parent;
  if (parent_ != nullptr) parent_->InsertControl(*this);
}

void TControl::PlaceOn(TComponent& owner) {
  ControlHost* host = owner.AsControlHost();
  if (host == nullptr) {
    throw Exception("A " + ClassType().name + " cannot be placed on a " + owner.ClassType().name);
  }
  SetParent(host);
}

Backend* TControl::OwnerBackend() const {
  // For a control on a form, HostBackend leads on to the form's own host.
  return parent_ != nullptr ? parent_->HostBackend() : nullptr;
}

void TControl::Dispatch(const std::function<void()>& work) {
  if (parent_ != nullptr) parent_->DispatchEvent(work);
}

void TControl::NoteFocusTaken() {
  if (parent_ != nullptr) parent_->FocusTaken(*this);
}

const ClassInfo& TWinControl::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TWinControl";
    c.parent = &TControl::StaticClass();
    // The minimum is also the starting value, so controls left at -1 come ahead of those numbered
    // from 0.
    c.properties = {IntegerProperty("TabOrder", &TWinControl::SetTabOrder, -1, 32767)};
    return c;
  }();
  return info;
}

}  // namespace toolkit
