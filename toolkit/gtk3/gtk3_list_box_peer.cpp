#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_form_peer.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/list_box_peer.h"

namespace toolkit {
namespace {

// Rows are exactly as high as the core says: no padding, border or minimum height of the theme's
// own around the text drawn in them.
constexpr const char* kRowStyle = "row { padding: 0; margin: 0; border-width: 0; min-height: 0; }";
// The text's distance from the row's left edge.
constexpr int kTextIndent = 3;

// The keys a focused list leaves to the core, keypad ones included.
struct KeyOfList {
  guint keyval;
  ListKey key;
};
constexpr KeyOfList kListKeys[] = {
    {GDK_KEY_Up, ListKey::kUp},           {GDK_KEY_KP_Up, ListKey::kUp},
    {GDK_KEY_Down, ListKey::kDown},       {GDK_KEY_KP_Down, ListKey::kDown},
    {GDK_KEY_Home, ListKey::kHome},       {GDK_KEY_KP_Home, ListKey::kHome},
    {GDK_KEY_End, ListKey::kEnd},         {GDK_KEY_KP_End, ListKey::kEnd},
    {GDK_KEY_Return, ListKey::kEnter},    {GDK_KEY_KP_Enter, ListKey::kEnter},
    {GDK_KEY_ISO_Enter, ListKey::kEnter}, {GDK_KEY_space, ListKey::kSpace},
    {GDK_KEY_KP_Space, ListKey::kSpace},
};

std::optional<ListKey> ListKeyOf(guint keyval) {
  for (const KeyOfList& entry : kListKeys) {
    if (entry.keyval == keyval) return entry.key;
  }
  return std::nullopt;
}

// A GtkListBox in a framed scrolled window, rows drawn here at the core's row height; single
// selection, none at first; a click selects a row, and the stepping keys, Enter and Space go to
// the core, which decides what they select.
class Gtk3ListBoxPeer final : public ListBoxPeer, private Gtk3Peer {
 public:
  Gtk3ListBoxPeer(Gtk3Peer& form, GtkWidget* scrolled, ListBoxEvents& events)
      : Gtk3Peer(form.MadeBy(), &form, scrolled, gtk_list_box_new()),
        events_(events),
        row_style_(gtk_css_provider_new()) {
    gtk_css_provider_load_from_data(row_style_, kRowStyle, -1, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(outer_), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(outer_), GTK_POLICY_AUTOMATIC,
                                   GTK_POLICY_AUTOMATIC);
    gtk_list_box_set_selection_mode(Box(), GTK_SELECTION_SINGLE);
    gtk_container_add(GTK_CONTAINER(outer_), inner_);
    g_signal_connect(inner_, "row-selected", G_CALLBACK(&OnRowSelected), this);
    g_signal_connect(inner_, "key-press-event", G_CALLBACK(&OnKeyPress), this);
  }

  ~Gtk3ListBoxPeer() override { g_object_unref(row_style_); }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetItems(const std::vector<std::string>& items, int row_height, int selected) override {
    MirroringScope scope = backend_.BeginMirroring();
    GList* rows = gtk_container_get_children(GTK_CONTAINER(inner_));
    for (GList* row = rows; row != nullptr; row = row->next) {
      gtk_widget_destroy(GTK_WIDGET(row->data));
    }
    g_list_free(rows);
    items_.clear();
    for (const std::string& item : items) {
      items_.push_back(ValidUtf8(item));
      GtkWidget* text = gtk_drawing_area_new();
      int height = row_height > 0 ? row_height : backend_.MeasureLine(item).height + 2;
      gtk_widget_set_size_request(text, -1, height);
      g_signal_connect(text, "draw", G_CALLBACK(&OnDrawRow), this);
      gtk_container_add(GTK_CONTAINER(inner_), text);
      GtkWidget* row = gtk_widget_get_parent(text);
      gtk_style_context_add_provider(gtk_widget_get_style_context(row),
                                     GTK_STYLE_PROVIDER(row_style_),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      // The text is drawn, not a label's: assistive technologies read it from the row.
      atk_object_set_name(gtk_widget_get_accessible(row), items_.back().c_str());
    }
    gtk_widget_show_all(inner_);
    selected_ = selected;
    MirrorSelection();
  }

  void SetItemIndex(int index) override {
    selected_ = index;
    MirrorSelection();
    // The keyboard focus of a list rests on a row: it follows the selection.
    GtkWidget* window = gtk_widget_get_toplevel(inner_);
    GtkWidget* focus = GTK_IS_WINDOW(window) ? gtk_window_get_focus(GTK_WINDOW(window)) : nullptr;
    if (focus != nullptr && (focus == inner_ || gtk_widget_is_ancestor(focus, inner_))) SetFocus();
  }

  void FocusTakenByUser() override { events_.FocusTaken(); }

  void SetFocus() override {
    // The selected row, else the first one.
    GtkListBoxRow* row = gtk_list_box_get_selected_row(Box());
    if (row == nullptr) row = gtk_list_box_get_row_at_index(Box(), 0);
    {
      MirroringScope scope = backend_.BeginMirroring();
      gtk_widget_grab_focus(row != nullptr ? GTK_WIDGET(row) : inner_);
    }
    // Focus alone never selects a line.
    MirrorSelection();
  }

 private:
  GtkListBox* Box() const { return GTK_LIST_BOX(inner_); }

  void MirrorSelection() {
    MirroringScope scope = backend_.BeginMirroring();
    GtkListBoxRow* row = selected_ >= 0 ? gtk_list_box_get_row_at_index(Box(), selected_) : nullptr;
    if (row != nullptr) {
      gtk_list_box_select_row(Box(), row);
    } else {
      gtk_list_box_unselect_all(Box());
    }
  }

  static gboolean OnDrawRow(GtkWidget* area, cairo_t* cr, gpointer data) {
    auto* self = static_cast<Gtk3ListBoxPeer*>(data);
    Guarded("draw row", [&] {
      int index = gtk_list_box_row_get_index(GTK_LIST_BOX_ROW(gtk_widget_get_parent(area)));
      if (index < 0 || static_cast<std::size_t>(index) >= self->items_.size()) return;
      LayoutPtr layout(gtk_widget_create_pango_layout(
          area, self->items_[static_cast<std::size_t>(index)].c_str()));
      // The row's colours: those of a selected row while it is selected.
      GtkStyleContext* style = gtk_widget_get_style_context(area);
      GdkRGBA color;
      gtk_style_context_get_color(style, gtk_style_context_get_state(style), &color);
      gdk_cairo_set_source_rgba(cr, &color);
      // Centred in the row, cut where it is higher than the row.
      // On a whole pixel, so that the text stays sharp.
      const int text_height = Gtk3Backend::LayoutSize(layout.get()).height;
      const int text_top = (gtk_widget_get_allocated_height(area) - text_height) / 2;
      cairo_move_to(cr, kTextIndent, text_top);
      pango_cairo_show_layout(cr, layout.get());
    });
    return FALSE;
  }

  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    std::optional<ListKey> key = ListKeyOf(event->keyval);
    if (!key || (event->state & GDK_MOD1_MASK) != 0) return FALSE;
    auto* self = static_cast<Gtk3ListBoxPeer*>(data);
    // The core decides what the key selects; GTK's own moving and activating of rows stays out.
    Guarded("list key", [self, key] {
      self->events_.KeyPressed(*key);
      self->MirrorSelection();
    });
    return TRUE;
  }

  static void OnRowSelected(GtkListBox*, GtkListBoxRow* row, gpointer data) {
    auto* self = static_cast<Gtk3ListBoxPeer*>(data);
    if (self->backend_.Mirroring()) return;
    Guarded("select", [&] {
      self->events_.Selected(row != nullptr ? gtk_list_box_row_get_index(row) : -1);
      // The core may have refused the line; the list shows what the core holds.
      self->MirrorSelection();
    });
  }

  ListBoxEvents& events_;
  GtkCssProvider* row_style_;
  std::vector<std::string> items_;
  int selected_ = -1;
};

}  // namespace

std::unique_ptr<ListBoxPeer> Gtk3FormPeer::CreateListBox(ListBoxEvents& events) {
  return std::make_unique<Gtk3ListBoxPeer>(Parent(), gtk_scrolled_window_new(nullptr, nullptr),
                                           events);
}

}  // namespace toolkit
