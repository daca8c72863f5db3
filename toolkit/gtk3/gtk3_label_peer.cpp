/*
 * Paints a label's lines of text on a plain drawing area, and again when the lines change or the
 * window starts or stops showing mnemonics. SetLines only stores a copy and queues a redraw; the
 * painting happens later in OnDraw, which gets each line's layout from the backend and asks the
 * window afresh whether accelerators are shown. Only then does a line that has an accelerator go
 * through Underline.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_form_peer.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/label_peer.h"

namespace toolkit {
namespace {

// Drawn here with Pango in the default label font, measured with the same layout; the
// accelerator underlined while the window shows mnemonics (Alt held).
class Gtk3LabelPeer final : public LabelPeer, private Gtk3Peer {
 public:
  Gtk3LabelPeer(Gtk3Peer& form, GtkWidget* area) : Gtk3Peer(form.MadeBy(), &form, area, area) {
    g_signal_connect(area, "draw", G_CALLBACK(&OnDraw), this);
    SetAccessibleRole(area, ATK_ROLE_LABEL);
    // GTK shows accelerators while Alt is held: the window says when.
    GtkWidget* window = gtk_widget_get_toplevel(area);
    if (GTK_IS_WINDOW(window)) {
      // Tied to the area's lifetime, so a window that outlives the area does not redraw a dead
      // widget. Swapped, the handler gets the area as its first argument rather than the window.
      g_signal_connect_object(window, "notify::mnemonics-visible",
                              G_CALLBACK(&gtk_widget_queue_draw), area, G_CONNECT_SWAPPED);
    }
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetLines(const std::vector<LabelLine>& lines) override {
    lines_ = lines;
    gtk_widget_queue_draw(inner_);
  }

  void SetAccessibleName(std::string_view name) override {
    toolkit::SetAccessibleName(inner_, name);
  }

 private:
  bool AcceleratorsShown() const {
    GtkWidget* window = gtk_widget_get_toplevel(inner_);
    return GTK_IS_WINDOW(window) && gtk_window_get_mnemonics_visible(GTK_WINDOW(window));
  }

  // Needs a line whose accelerator is set, since it is read unchecked; OnDraw tests that first.
  static void Underline(PangoLayout* layout, const LabelLine& line) {
    const std::string& text = line.text;
    const std::size_t start = *line.accelerator;
    // Offsets into text that is shown as it is; one made valid is laid out otherwise.
    if (start >= text.size() ||
        !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
      return;
    }
    // The range counts bytes and ends after the whole character: with "Öffnen" and start 0, the
    // first letter takes two bytes, so the underline runs from 0 up to 2.
    const char* end = g_utf8_next_char(text.data() + start);
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    underline->start_index = static_cast<guint>(start);
    underline->end_index = static_cast<guint>(end - text.data());
    PangoAttrList* attributes = pango_attr_list_new();
    // The list takes over the attribute, and the layout holds its own reference to the list, so
    // only the list is released here.
    pango_attr_list_insert(attributes, underline);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* self = static_cast<Gtk3LabelPeer*>(data);
    Guarded("draw label", [&] {
      GtkStyleContext* style = gtk_widget_get_style_context(widget);
      GdkRGBA color;
      gtk_style_context_get_color(style, gtk_style_context_get_state(style), &color);
      gdk_cairo_set_source_rgba(cr, &color);
      const bool accelerators = self->AcceleratorsShown();
      for (const LabelLine& line : self->lines_) {
        LayoutPtr layout(self->backend_.LineLayout(line.text));
        if (accelerators && line.accelerator) Underline(layout.get(), line);
        cairo_move_to(cr, 0, line.top);
        pango_cairo_show_layout(cr, layout.get());
      }
    });
    return FALSE;
  }

  std::vector<LabelLine> lines_;
};

}  // namespace

std::unique_ptr<LabelPeer> Gtk3FormPeer::CreateLabel() {
  return std::make_unique<Gtk3LabelPeer>(Parent(), gtk_drawing_area_new());
}

}  // namespace toolkit
