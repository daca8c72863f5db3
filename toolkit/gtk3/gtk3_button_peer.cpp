#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/button_peer.h"

namespace toolkit {
namespace {

// A GtkButton without mnemonics, never the window's default; mouse, Space and Enter press it.
class Gtk3ButtonPeer final : public ButtonPeer, private Gtk3Peer {
 public:
  Gtk3ButtonPeer(Gtk3Peer& form, GtkWidget* widget)
      : Gtk3Peer(form.MadeBy(), &form, widget, widget) {
    g_signal_connect(outer_, "clicked", G_CALLBACK(&OnClicked), this);
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetCaption(std::string_view caption) override {
    gtk_button_set_label(GTK_BUTTON(inner_), ValidUtf8(caption).c_str());
  }

  void SetFocus() override { GrabFocus(); }
  bool Focused() const override { return HasFocus(); }

 private:
  static void OnClicked(GtkButton*, gpointer data) {
    auto* self = static_cast<Gtk3ButtonPeer*>(data);
    Guarded("click", [self] { self->backend_.Sink().ClickEvent(*self); });
  }
};

}  // namespace

std::unique_ptr<ButtonPeer> CreateButtonPeer(FormPeer& parent) {
  // Plain label: an underscore in a caption is a character, not a mnemonic.
  GtkWidget* widget = gtk_button_new_with_label("");
  return std::make_unique<Gtk3ButtonPeer>(Gtk3PeerOf(parent), widget);
}

}  // namespace toolkit
