#include "toolkit/button.h"
#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/button_peer.h"

namespace toolkit {
namespace {

class Gtk3ButtonPeer final : public ButtonPeer, private Gtk3Backend::Native {
 public:
  Gtk3ButtonPeer(TButton& button, Gtk3Backend& backend, GtkWidget* widget)
      : Native(backend, button, widget, widget), button_(button) {
    g_signal_connect(outer_, "clicked", G_CALLBACK(&OnClicked), this);
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetCaption(std::string_view caption) override {
    gtk_button_set_label(GTK_BUTTON(inner_), ValidUtf8(caption).c_str());
  }

 private:
  static void OnClicked(GtkButton*, gpointer data) {
    auto* self = static_cast<Gtk3ButtonPeer*>(data);
    Guarded("click", [self] { self->backend_.Sink().ClickEvent(self->button_); });
  }

  TButton& button_;
};

}  // namespace

std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, Backend& backend) {
  // Plain label: an underscore in a caption is a character, not a mnemonic.
  GtkWidget* widget = gtk_button_new_with_label(ValidUtf8(button.Caption()).c_str());
  return std::make_unique<Gtk3ButtonPeer>(button, Gtk3Backend::Of(backend), widget);
}

}  // namespace toolkit
