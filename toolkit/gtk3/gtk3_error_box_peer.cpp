#include <string>

#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_form_peer.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/error_box_peer.h"

namespace toolkit {
namespace {

// The modal error box: a GtkMessageDialog with OK and Cancel, run by gtk_dialog_run's loop of
// its own.
class Gtk3ErrorBoxPeer final : public ErrorBoxPeer {
 public:
  explicit Gtk3ErrorBoxPeer(GtkWindow* parent) : parent_(parent) {}

  ErrorBoxAnswer Ask(std::string_view title, std::string_view text) override {
    std::string shown_text = ValidUtf8(text);
    std::string shown_title = ValidUtf8(title);
    // "%s": the text is shown as it is, never read as a format or as markup.
    GtkWidget* dialog = gtk_message_dialog_new(
        parent_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", shown_text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), shown_title.c_str());
    // Screen readers announce the box as it is titled, not by GTK's name for its type.
    SetAccessibleName(dialog, shown_title);
    // GTK 3 message dialogs no longer show their type's icon; the box beside the text is public.
    GtkWidget* message_area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    GtkWidget* beside_text = gtk_widget_get_parent(message_area);
    if (GTK_IS_BOX(beside_text)) {
      GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
      gtk_widget_set_valign(icon, GTK_ALIGN_START);
      gtk_box_pack_start(GTK_BOX(beside_text), icon, FALSE, FALSE, 0);
      gtk_box_reorder_child(GTK_BOX(beside_text), icon, 0);
      gtk_widget_show(icon);
    }
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
    GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_widget_grab_focus(ok);
    // Escape and the close button answer GTK_RESPONSE_DELETE_EVENT.
    gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response == GTK_RESPONSE_OK ? ErrorBoxAnswer::kOk : ErrorBoxAnswer::kCancel;
  }

 private:
  GtkWindow* parent_;
};

}  // namespace

std::unique_ptr<ErrorBoxPeer> Gtk3Backend::CreateErrorBox() {
  return std::make_unique<Gtk3ErrorBoxPeer>(nullptr);
}

std::unique_ptr<ErrorBoxPeer> Gtk3FormPeer::CreateErrorBox() {
  return std::make_unique<Gtk3ErrorBoxPeer>(GTK_WINDOW(outer_));
}

}  // namespace toolkit
