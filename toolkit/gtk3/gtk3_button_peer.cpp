#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_form_peer.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/button_peer.h"

namespace toolkit {
namespace {

// A GtkButton without mnemonics, never the window's default; mouse, Space and Enter press it.
class Gtk3ButtonPeer final : public ButtonPeer, private Gtk3Peer {
 public:
  Gtk3ButtonPeer(Gtk3Peer& form, GtkWidget* widget, ButtonEvents& events)
      : Gtk3Peer(form.MadeBy(), &form, widget, widget), events_(events) {
    g_signal_connect(outer_, "clicked", G_CALLBACK(&OnClicked), this);
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetCaption(std::string_view caption) override {
    gtk_button_set_label(GTK_BUTTON(inner_), ValidUtf8(caption).c_str());
  }

  void SetFocus() override { GrabFocus(); }
  void FocusTakenByUser() override { events_.FocusTaken(); }

 private:
  static void OnClicked(GtkButton*, gpointer data) {
    auto* self = static_cast<Gtk3ButtonPeer*>(data);
    Guarded("click", [self] { self->events_.Clicked(); });
  }

  ButtonEvents& events_;
};

}  // namespace

std::unique_ptr<ButtonPeer> Gtk3FormPeer::CreateButton(ButtonEvents& events) {
  // Plain label: an underscore in a caption is a character, not a mnemonic.
  return std::make_unique<Gtk3ButtonPeer>(Parent(), gtk_button_new_with_label(""), events);
}

}  // namespace toolkit
