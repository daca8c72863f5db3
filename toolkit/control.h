#pragma once

#include <functional>

#include "toolkit/class_info.h"
#include "toolkit/component.h"
#include "toolkit/geometry.h"

namespace toolkit {

class Backend;
class ControlHost;
class ControlPeer;
class FormPeer;
class WinControlPeer;

// A visual element placed on a form. Positions are pixels of the form's client area; controls
// are anchored to its left and top edges, so they never move when the form is resized.
//
// A control mirrors its state into its peer while it is on screen: each property's push into
// the peer is written once, in the control's Push* function for it, which its setter calls and
// which PushProperties calls right after the peer is made.
class TControl : public TComponent {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  const Rect& BoundsRect() const { return bounds_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(const Rect& bounds);

  // The window the control is on.
  ControlHost* Parent() const { return parent_; }
  // The window keeps its controls in creation order.
  void SetParent(ControlHost* parent);
  // A control can only be placed on a component that holds controls (a form).
  void PlaceOn(TComponent& owner) override;

  // Whether the control takes the keyboard focus.
  virtual bool TabStop() const { return false; }
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int tab_order) { tab_order_ = tab_order; }

  // Makes the control's peer on `window`, its form's peer, and pushes the control's state into
  // it.
  void CreatePeer(FormPeer& window);
  virtual void DestroyPeer() = 0;
  // The control's peer while it is on screen, else null.
  virtual ControlPeer* BasePeer() const = 0;
  // The peer of a control that takes the keyboard focus, while it is on screen.
  virtual WinControlPeer* FocusPeer() const { return nullptr; }

  // The backend of the application that shows the control's window, if there is one yet.
  virtual Backend* OwnerBackend() const;

 protected:
  TControl() = default;

  // Makes the peer of the control's kind on `window`, reporting to the control.
  virtual void MakePeer(FormPeer& window) = 0;
  // Pushes the bounds and then every property of the control's kind into a new peer.
  void PushState();
  // Pushes the properties of the control's own kind (the bounds are pushed before).
  virtual void PushProperties() {}
  // Runs the work of an event the control's peer reported where the application catches the
  // errors escaping handlers; lost while the control is on no window.
  void Dispatch(const std::function<void()>& work);
  // Tells the window that the user put the keyboard focus on the control.
  void NoteFocusTaken();

 private:
  void PushBounds();

  Rect bounds_;
  ControlHost* parent_ = nullptr;
  int tab_order_ = -1;
};

// A control with a native window of its own, which can take the keyboard focus.
class TWinControl : public TControl {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }
  bool TabStop() const override { return true; }

 protected:
  TWinControl() = default;
};

}  // namespace toolkit
