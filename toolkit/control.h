#pragma once

#include "toolkit/class_info.h"
#include "toolkit/component.h"
#include "toolkit/geometry.h"

namespace toolkit {

class Backend;
class ControlPeer;
class FormPeer;
class TForm;
class WinControlPeer;

// A visual element placed on a form. Positions are pixels of the form's client area; controls
// are anchored to its left and top edges, so they never move when the form is resized.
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

  TForm* Parent() const { return parent_; }
  // Only forms hold controls; the form keeps them in creation order.
  void SetParent(TForm* parent);
  // A control can only be placed on a form.
  void PlaceOn(TComponent& owner) override;

  // Whether the control takes the keyboard focus.
  virtual bool TabStop() const { return false; }
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int tab_order) { tab_order_ = tab_order; }

  // Makes the control's peer on the window of `parent`, its form's peer, and pushes the
  // control's state into it through the calls its setters use.
  virtual void CreatePeer(FormPeer& parent) = 0;
  virtual void DestroyPeer() = 0;
  // The control's peer while it is on screen, else null.
  virtual ControlPeer* BasePeer() const = 0;
  // The peer of a control that takes the keyboard focus, while it is on screen.
  virtual WinControlPeer* FocusPeer() const { return nullptr; }

  // The backend of the application that owns the form, if there is one yet.
  virtual Backend* OwnerBackend() const;

 protected:
  TControl() = default;

 private:
  Rect bounds_;
  TForm* parent_ = nullptr;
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
