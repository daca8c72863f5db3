#include "toolkit/gtk3/gtk3_form_peer.h"

#include <algorithm>

#include "toolkit/gtk3/gtk3_support.h"

namespace toolkit {

Gtk3FormPeer::Gtk3FormPeer(Gtk3Backend& backend, FormEvents& events)
    // A layout, unlike a GtkFixed, does not make the window's minimum size that of its
    // children: the window can be made smaller than its controls' extent and a grown label
    // never widens the window.
    : Gtk3Peer(backend, nullptr, gtk_window_new(GTK_WINDOW_TOPLEVEL),
               gtk_layout_new(nullptr, nullptr)),
      events_(events) {
  gtk_container_add(GTK_CONTAINER(outer_), inner_);
  gtk_window_set_resizable(GTK_WINDOW(outer_), TRUE);
  // The form's Left and Top are those of the frame's outer corner.
  gtk_window_set_gravity(GTK_WINDOW(outer_), GDK_GRAVITY_NORTH_WEST);
  g_signal_connect(outer_, "delete-event", G_CALLBACK(&OnDelete), this);
  g_signal_connect(outer_, "key-press-event", G_CALLBACK(&OnKeyPress), this);
  g_signal_connect(outer_, "set-focus", G_CALLBACK(&OnSetFocus), this);
}

void Gtk3FormPeer::SetBounds(const Rect& bounds) {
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

void Gtk3FormPeer::SetCaption(std::string_view caption) {
  gtk_window_set_title(GTK_WINDOW(outer_), ValidUtf8(caption).c_str());
}

void Gtk3FormPeer::Show(const std::vector<WinControlPeer*>& tab_order) {
  gtk_widget_show_all(inner_);
  // Focused before the window shows, so that GTK does not pick a widget of its own.
  if (!tab_order.empty()) tab_order.front()->SetFocus();
  backend_.AddLargeIconAfterFirstDraw(outer_);
  gtk_widget_show(outer_);
}

gboolean Gtk3FormPeer::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<Gtk3FormPeer*>(data);
  Guarded("close", [self] { self->events_.CloseRequested(); });
  // The core decides; the window goes only when the form does.
  return TRUE;
}

gboolean Gtk3FormPeer::OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  guint key = event->keyval;
  if (key != GDK_KEY_Tab && key != GDK_KEY_KP_Tab && key != GDK_KEY_ISO_Left_Tab) return FALSE;
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  bool forward = key != GDK_KEY_ISO_Left_Tab && (event->state & GDK_SHIFT_MASK) == 0;
  auto* self = static_cast<Gtk3FormPeer*>(data);
  Guarded("focus", [&] {
    self->events_.TabPressed(forward);
    gtk_window_set_focus_visible(GTK_WINDOW(widget), TRUE);
  });
  // The core's tab order, never GTK's own.
  return TRUE;
}

void Gtk3FormPeer::OnSetFocus(GtkWindow*, GtkWidget* focus, gpointer data) {
  auto* self = static_cast<Gtk3FormPeer*>(data);
  // The core's own focus changes, and the window losing its focus widget, are no user input.
  if (self->backend_.Mirroring() || focus == nullptr) return;
  Gtk3Peer* peer = Gtk3Peer::OfWidget(focus);
  if (peer != nullptr && peer != self) Guarded("focus", [peer] { peer->FocusTakenByUser(); });
}

std::unique_ptr<FormPeer> Gtk3Backend::CreateForm(FormEvents& events) {
  return std::make_unique<Gtk3FormPeer>(*this, events);
}

}  // namespace toolkit
