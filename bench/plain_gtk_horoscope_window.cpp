// What bounds the start-up of the horoscope window: the same GTK 3 widgets as the GTK backend
// makes for it, written directly against GTK with nothing of ours (no component library, no
// layout description, no measuring): a layout container holding a framed, scrolled list of two
// lines, two buttons, four drawing areas that draw one line of text each with Pango, and an
// empty picture area; same window size and place. Start-up of this program against the minimal
// window is the cost of the window's contents; of ours against this, the cost of our library.

#include <gtk/gtk.h>

#include <initializer_list>

namespace {

gboolean DrawText(GtkWidget* widget, cairo_t* cr, gpointer text) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  GdkRGBA color;
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &color);
  gdk_cairo_set_source_rgba(cr, &color);
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, static_cast<const char*>(text));
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  return FALSE;
}

void Put(GtkWidget* layout, GtkWidget* widget, int left, int top, int width, int height) {
  gtk_widget_set_size_request(widget, width, height);
  gtk_layout_put(GTK_LAYOUT(layout), widget, left, top);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Form1");
  gtk_window_set_default_size(GTK_WINDOW(window), 591, 487);
  gtk_window_move(GTK_WINDOW(window), 538, 236);
  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), layout);

  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  GtkWidget* list = gtk_list_box_new();
  for (const char* item : {"Год Дракона", "Год Змеи"}) {
    GtkWidget* label = gtk_label_new(item);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
    gtk_container_add(GTK_CONTAINER(list), label);
  }
  gtk_container_add(GTK_CONTAINER(scrolled), list);
  Put(layout, scrolled, 64, 152, 192, 251);
  Put(layout, gtk_button_new_with_label("ОК"), 78, 434, 180, 32);
  Put(layout, gtk_button_new_with_label("Button2"), 332, 433, 176, 39);

  // Each label's area is wide and high enough for its line, as the window's labels size
  // themselves to their text.
  struct Text {
    const char* text;
    int left, top;
  };
  for (const Text& t :
       {Text{"Выберите год", 104, 112}, Text{"Label2", 248, 56},
        Text{"LУзнай свой гороскоп на 2018 год!", 232, 16}, Text{"Label4", 288, 88}}) {
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "draw", G_CALLBACK(DrawText), const_cast<char*>(t.text));
    Put(layout, area, t.left, t.top, 300, 17);
  }
  Put(layout, gtk_drawing_area_new(), 312, 148, 268, 262);

  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
