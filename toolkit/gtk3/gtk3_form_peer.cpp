#include <algorithm>

#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {
namespace {

// A top-level window whose outer frame corner is at the form's Left/Top and whose client area is
// Width x Height; sizeable; server-side decorations; the caption as title. The window manager's
// close button asks the core, which decides; so do Tab and Shift+Tab.
class Gtk3FormPeer final : public FormPeer, private Gtk3Peer {
 public:
  Gtk3FormPeer(Gtk3Backend& backend, GtkWidget* window)
      // A layout, unlike a GtkFixed, does not make the window's minimum size that of its
      // children: the window can be made smaller than its controls' extent and a grown label
      // never widens the window.
      : Gtk3Peer(backend, nullptr, window, gtk_layout_new(nullptr, nullptr)) {
    gtk_container_add(GTK_CONTAINER(outer_), inner_);
    gtk_window_set_resizable(GTK_WINDOW(outer_), TRUE);
    // The form's Left and Top are those of the frame's outer corner.
    gtk_window_set_gravity(GTK_WINDOW(outer_), GDK_GRAVITY_NORTH_WEST);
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

  void Show(const std::vector<WinControlPeer*>& tab_order) override {
    gtk_widget_show_all(inner_);
    // Focused before the window shows, so that GTK does not pick a widget of its own.
    if (!tab_order.empty()) tab_order.front()->SetFocus();
    backend_.AddLargeIconAfterFirstDraw(outer_);
    gtk_widget_show(outer_);
  }

  Gtk3Peer& Record() { return *this; }

 private:
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<Gtk3FormPeer*>(data);
    Guarded("close", [self] { self->backend_.Sink().CloseEvent(*self); });
    // The core decides; the window goes only when the form does.
    return TRUE;
  }

  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    guint key = event->keyval;
    if (key != GDK_KEY_Tab && key != GDK_KEY_KP_Tab && key != GDK_KEY_ISO_Left_Tab) return FALSE;
    if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
    bool forward = key != GDK_KEY_ISO_Left_Tab && (event->state & GDK_SHIFT_MASK) == 0;
    auto* self = static_cast<Gtk3FormPeer*>(data);
    Guarded("focus", [&] {
      self->backend_.Sink().TabEvent(*self, forward);
      gtk_window_set_focus_visible(GTK_WINDOW(widget), TRUE);
    });
    // The core's tab order, never GTK's own.
    return TRUE;
  }
};

}  // namespace

Gtk3Peer& Gtk3PeerOf(FormPeer& form) { return static_cast<Gtk3FormPeer&>(form).Record(); }

std::unique_ptr<FormPeer> CreateFormPeer(Backend& backend) {
  return std::make_unique<Gtk3FormPeer>(Gtk3Backend::Downcast(backend),
                                        gtk_window_new(GTK_WINDOW_TOPLEVEL));
}

}  // namespace toolkit
