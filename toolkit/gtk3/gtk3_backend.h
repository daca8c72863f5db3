#pragma once

// GTK 3 backend: the program's native windows on Linux. It runs on X11 (under Wayland through
// XWayland), because a window has to appear at the screen position its form stores. One peer
// per control kind, each in a file of its own:
//  - forms (gtk3_form_peer.cpp): a top-level window whose outer frame corner is at the form's
//    Left/Top and whose client area is Width x Height; sizeable; server-side decorations; the
//    caption as title; the window manager's close button asks the core, which decides; Tab and
//    Shift+Tab follow the core's tab order
//  - list boxes (gtk3_list_box_peer.cpp): a GtkListBox in a framed scrolled window, rows drawn
//    here at the core's row height; single selection, none at first; a click selects a row, and
//    the stepping keys, Enter and Space go to the core, which decides what they select
//  - buttons (gtk3_button_peer.cpp): GtkButton without mnemonics, never the window's default;
//    mouse, Space and Enter
//  - labels (gtk3_label_peer.cpp): drawn here with Pango in the default label font, measured with
//    the same layout; the accelerator underlined while the window shows mnemonics (Alt held)
//  - images (gtk3_image_peer.cpp): the core's raster painted unscaled at the area's top-left
//    corner, clipped
//  - the modal error box (gtk3_error_box_peer.cpp): GtkMessageDialog with OK and Cancel
// and here: the event loop, with one idle notification after each burst of input and no
// timers; releasing pointer grabs; the application's icon (the embedded MAINICON_16 ...
// MAINICON_256 PNGs) on every window, the 256-pixel rendering once the first window has been
// painted.

#include <gtk/gtk.h>

#include <map>
#include <string_view>

#include "toolkit/control.h"
#include "toolkit/peer/backend.h"

namespace toolkit {

class Gtk3Backend : public Backend {
 public:
  Gtk3Backend();
  ~Gtk3Backend() override;

  // What the backend knows of every peer it made: the peers themselves derive from their kind's
  // peer interface and from this. Signal handlers get a pointer to the peer, which stays at one
  // address until its widgets are gone.
  class Native {
   public:
    // `outer` is placed in the form's container (for a form, its top-level window); `inner` does
    // the work (the GtkListBox inside the scrolled window, the form's layout), else it is outer.
    // A control's widget goes into its form's window at the control's bounds.
    Native(Gtk3Backend& backend, TControl& control, GtkWidget* outer, GtkWidget* inner);
    // Takes the widgets down.
    virtual ~Native();

    // Gives the control the keyboard focus.
    virtual void Focus();

    const TControl& Control() const { return control_; }
    GtkWidget* Widget() const { return outer_; }

   protected:
    // Moves and sizes a control's widget on its form.
    void Place(const Rect& bounds);

    Gtk3Backend& backend_;
    TControl& control_;
    GtkWidget* outer_;
    GtkWidget* inner_;
  };

  // Backend
  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;

  // For the peers.
  EventSink& Sink() const { return *sink_; }
  // Set while a peer changes a native widget itself, so that its signals are not taken for
  // user input.
  bool Mirroring() const { return mirroring_ > 0; }
  int& MirroringDepth() { return mirroring_; }
  // A layout of one line of label text in the label font; the caller unrefs it.
  PangoLayout* LineLayout(std::string_view line);
  static TextSize LayoutSize(PangoLayout* layout);
  // The peer's record of a control (or form) on screen, else null.
  Native* Find(const TControl& control) const;
  // The control whose widget holds `widget`, below the form's own record.
  const TControl* ControlOfWidget(GtkWidget* widget, const Native& form) const;
  // Gives the application's large icon to the windows once `window` has been painted.
  void AddLargeIconAfterFirstDraw(GtkWidget* window);
  // Each program links one backend: the one the core hands to the peers' factory functions.
  static Gtk3Backend& Of(Backend& backend);

 private:
  void ScheduleIdle();
  void LoadApplicationIcon();

  static void OnGdkEvent(GdkEvent* event, gpointer data);
  static gboolean OnIdle(gpointer data);
  static gboolean OnFirstDraw(GtkWidget* window, cairo_t* cr, gpointer data);
  static gboolean OnAddLargeIcon(gpointer data);

  EventSink* sink_ = nullptr;
  // Measures and draws label text, so that both agree to the pixel.
  PangoContext* label_context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::map<const TControl*, Native*> natives_;
  guint idle_source_ = 0;
  // The large icon, decoded and handed to the windows once the first one has been painted.
  bool large_icon_pending_ = false;
  guint icon_source_ = 0;
  int mirroring_ = 0;
  bool quit_requested_ = false;
};

}  // namespace toolkit
