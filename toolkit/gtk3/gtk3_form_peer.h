#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {

// A top-level window whose outer frame corner is at the form's Left/Top and whose client area is
// Width x Height; sizeable; server-side decorations; the caption as title. The window manager's
// close button asks the core, which decides; so do Tab and Shift+Tab. It makes the peers of the
// controls on it, each defined in the file of its kind (gtk3_*_peer.cpp).
class Gtk3FormPeer final : public FormPeer, private Gtk3Peer {
 public:
  Gtk3FormPeer(Gtk3Backend& backend, FormEvents& events);

  void SetBounds(const Rect& bounds) override;
  void SetCaption(std::string_view caption) override;
  void Show(const std::vector<WinControlPeer*>& tab_order) override;

  std::unique_ptr<ButtonPeer> CreateButton(ButtonEvents& events) override;
  std::unique_ptr<ListBoxPeer> CreateListBox(ListBoxEvents& events) override;
  std::unique_ptr<LabelPeer> CreateLabel() override;
  std::unique_ptr<ImagePeer> CreateImage() override;
  std::unique_ptr<ErrorBoxPeer> CreateErrorBox() override;

 private:
  // What the peers of the controls on the window are made on.
  Gtk3Peer& Parent() { return *this; }
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data);
  static void OnSetFocus(GtkWindow*, GtkWidget* focus, gpointer data);

  FormEvents& events_;
};

}  // namespace toolkit
