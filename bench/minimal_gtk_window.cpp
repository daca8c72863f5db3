// The floor of the platform for start-up, memory and idleness: the least a GTK 3 program with
// one window, one list and one button does. Same window size and place and the same list texts
// as the horoscope window, so that both load the same fonts and glyphs; nothing of our own.

#include <gtk/gtk.h>

#include <initializer_list>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Form1");
  gtk_window_set_default_size(GTK_WINDOW(window), 591, 487);
  gtk_window_move(GTK_WINDOW(window), 538, 236);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* list = gtk_list_box_new();
  for (const char* item : {"Год Дракона", "Год Змеи"}) {
    gtk_container_add(GTK_CONTAINER(list), gtk_label_new(item));
  }
  gtk_box_pack_start(GTK_BOX(box), list, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), gtk_button_new_with_label("ОК"), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
