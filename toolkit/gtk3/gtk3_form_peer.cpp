#include <algorithm>

#include "toolkit/form.h"
#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {
namespace {

class Gtk3FormPeer final : public FormPeer, private Gtk3Backend::Native {
 public:
  Gtk3FormPeer(TForm& form, Gtk3Backend& backend, GtkWidget* window)
      // A layout, unlike a GtkFixed, does not make the window's minimum size that of its
      // children: the window can be made smaller than its controls' extent and a grown label
      // never widens the window.
      : Native(backend, form, window, gtk_layout_new(nullptr, nullptr)), form_(form) {
    gtk_container_add(GTK_CONTAINER(outer_), inner_);
    gtk_window_set_title(GTK_WINDOW(outer_), ValidUtf8(form.Caption()).c_str());
    gtk_window_set_resizable(GTK_WINDOW(outer_), TRUE);
    // The form's Left and Top are those of the frame's outer corner.
    gtk_window_set_gravity(GTK_WINDOW(outer_), GDK_GRAVITY_NORTH_WEST);
    SetBounds(form.BoundsRect());
    g_signal_connect(outer_, "delete-event", G_CALLBACK(&OnDelete), this);
    g_signal_connect(outer_, "key-press-event", G_CALLBACK(&OnKeyPress), this);
  }

  void SetBounds(const Rect& bounds) override {
    GtkWindow* window = GTK_WINDOW(outer_);
    gtk_window_move(window, bounds.left, bounds.top);
    int width = std::max(1, bounds.width);
    int height = std::max(1, bounds.height);
    if (gtk_widget_get_realized(outer_)) {
      gtk_window_resize(window, width, height);
    } else {
      gtk_window_set_default_size(window, width, height);
    }
  }

  void SetCaption(std::string_view caption) override {
    gtk_window_set_title(GTK_WINDOW(outer_), ValidUtf8(caption).c_str());
  }

  void Show(const TControl* focus) override {
    gtk_widget_show_all(inner_);
    // Focused before the window shows, so that GTK does not pick a widget of its own.
    if (Native* native = focus != nullptr ? backend_.Find(*focus) : nullptr) native->Focus();
    backend_.AddLargeIconAfterFirstDraw(outer_);
    gtk_widget_show(outer_);
  }

 private:
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<Gtk3FormPeer*>(data);
    Guarded("close", [self] { self->backend_.Sink().CloseEvent(self->form_); });
    // The core decides; the window goes only when the form does.
    return TRUE;
  }

  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    guint key = event->keyval;
    if (key != GDK_KEY_Tab && key != GDK_KEY_KP_Tab && key != GDK_KEY_ISO_Left_Tab) return FALSE;
    if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
    bool forward = key != GDK_KEY_ISO_Left_Tab && (event->state & GDK_SHIFT_MASK) == 0;
    auto* self = static_cast<Gtk3FormPeer*>(data);
    bool handled = false;
    Guarded("focus", [&] {
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
      const TControl* next =
          self->form_.FindNextControl(self->backend_.ControlOfWidget(focus, *self), forward);
      Native* native = next != nullptr ? self->backend_.Find(*next) : nullptr;
      if (native == nullptr) return;
      native->Focus();
      gtk_window_set_focus_visible(GTK_WINDOW(widget), TRUE);
      handled = true;
    });
    return handled ? TRUE : FALSE;
  }

  TForm& form_;
};

}  // namespace

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, Backend& backend) {
  return std::make_unique<Gtk3FormPeer>(form, Gtk3Backend::Of(backend),
                                        gtk_window_new(GTK_WINDOW_TOPLEVEL));
}

}  // namespace toolkit
