#pragma once

// GTK 3 backend: the program's native windows on Linux. It runs on X11 (under Wayland through
// XWayland), because a window has to appear at the screen position its form stores.
//
// Supports:
//  - forms: a top-level window whose outer frame corner is at the form's Left/Top and whose
//    client area is Width x Height; sizeable; server-side decorations; the caption as title;
//    the window manager's close button asks the core, which decides
//  - list boxes: a GtkListBox of text rows in a framed scrolled window; single selection, none
//    at first; selecting by mouse or arrow keys is reported to the core
//  - buttons: GtkButton without mnemonics, never the window's default; mouse, Space and Enter
//  - labels: drawn here with Pango in the default label font, measured with the same layout
//  - images: the core's raster painted unscaled at the area's top-left corner, clipped
//  - keyboard focus: the first control in tab order at first; Tab and Shift+Tab follow the
//    core's tab order
//  - the modal error box (GtkMessageDialog with OK and Cancel), releasing pointer grabs first
//  - the event loop, with one idle notification after each burst of input and no timers
//
//  - the application's icon (the embedded MAINICON_16 ... MAINICON_256 PNGs) on every window;
//    the 256-pixel rendering follows once the first window has been painted
//
// Not supported: controls other than the four above.

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/widgetset/widgetset.h"

namespace toolkit {

class TButton;
class TImage;
class TLabel;

class Gtk3WidgetSet : public WidgetSet {
 public:
  Gtk3WidgetSet();
  ~Gtk3WidgetSet() override;
  Gtk3WidgetSet(const Gtk3WidgetSet&) = delete;
  Gtk3WidgetSet& operator=(const Gtk3WidgetSet&) = delete;

  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void ShowForm(TForm& form) override;
  void DestroyForm(TForm& form) override;
  void Update(TControl& control, Change what) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;
  ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) override;

 private:
  // The native side of one control (or form). Signal handlers get a pointer to it, so it stays
  // at one address until its widgets are gone.
  struct Native {
    Gtk3WidgetSet* owner = nullptr;
    TControl* control = nullptr;
    // Placed in the form's container; for a form, its top-level window.
    GtkWidget* outer = nullptr;
    // The widget that does the work: the GtkListBox inside the scrolled window, the form's
    // GtkFixed; otherwise the same as outer.
    GtkWidget* inner = nullptr;
  };

  Native& AddNative(TControl& control, GtkWidget* outer, GtkWidget* inner);
  Native* FindNative(const TControl& control);
  GtkWidget* CreateControlWidget(TControl& control);
  void FillList(Native& native);
  void MirrorSelection(Native& native);
  void MirrorBounds(Native& native);
  void FocusControl(TControl* control);
  TControl* FocusedControl(const Native& form_native);
  GtkWindow* MainWindow();
  PangoLayout* LineLayout(std::string_view line);
  TextSize LayoutSize(PangoLayout* layout);
  void ScheduleIdle();
  void LoadApplicationIcon();

  static void OnGdkEvent(GdkEvent* event, gpointer data);
  static gboolean OnIdle(gpointer data);
  static gboolean OnFirstDraw(GtkWidget* window, cairo_t* cr, gpointer data);
  static gboolean OnAddLargeIcon(gpointer data);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer data);
  static gboolean OnWindowKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data);
  static gboolean OnListKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data);
  static void OnRowSelected(GtkListBox* box, GtkListBoxRow* row, gpointer data);
  static void OnClicked(GtkButton* button, gpointer data);
  static gboolean OnDrawLabel(GtkWidget* widget, cairo_t* cr, gpointer data);
  static gboolean OnDrawImage(GtkWidget* widget, cairo_t* cr, gpointer data);

  EventSink* sink_ = nullptr;
  // Measures and draws label text, so that both agree to the pixel.
  PangoContext* label_context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::map<const TControl*, std::unique_ptr<Native>> natives_;
  // The first form shown and still on screen: the error box's parent.
  const TForm* main_form_ = nullptr;
  guint idle_source_ = 0;
  // The large icon, decoded and handed to the windows once the first one has been painted.
  bool large_icon_pending_ = false;
  guint icon_source_ = 0;
  // Set while this backend changes a native widget itself, so that its signals are not taken
  // for user input.
  int mirroring_ = 0;
  bool quit_requested_ = false;
};

}  // namespace toolkit
