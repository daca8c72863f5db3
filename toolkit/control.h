#pragma once

#include "toolkit/class_info.h"
#include "toolkit/component.h"
#include "toolkit/widgetset/widgetset.h"

namespace toolkit {

class TForm;

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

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

  // Whether the control takes the keyboard focus.
  virtual bool TabStop() const { return false; }
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int tab_order) { tab_order_ = tab_order; }

 protected:
  TControl() = default;
  // Tells the backend, once the control is on screen.
  void Changed(Change what);
  // The backend of the application that owns the form, if there is one yet.
  WidgetSet* Widgets() const;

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
