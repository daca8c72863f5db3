#pragma once

// GTK 3 backend: the program's native windows on Linux. It runs on X11 (under Wayland through
// XWayland), because a window has to appear at the screen position its form stores. One peer
// per control kind, each in a file of its own (gtk3_*_peer.cpp), made by the form's peer
// (gtk3_form_peer.h); and here: the event loop, with one idle notification after each burst of
// input and no timers; releasing pointer grabs; the application's icon (the embedded
// MAINICON_16 ... MAINICON_256 PNGs) on every window, the 256-pixel rendering once the first
// window has been painted.

#include <gtk/gtk.h>

#include <memory>
#include <string_view>

#include "toolkit/geometry.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/backend.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {

class Gtk3Backend : public Backend {
 public:
  Gtk3Backend();
  ~Gtk3Backend() override;

  // Backend
  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;
  std::unique_ptr<FormPeer> CreateForm(FormEvents& events) override;
  std::unique_ptr<ErrorBoxPeer> CreateErrorBox() override;

  // For the peers.
  // Set while a peer changes a native widget itself, so that its signals are not taken for
  // user input.
  bool Mirroring() const { return mirroring_ > 0; }
  // Marks such a change until the scope ends.
  [[nodiscard]] MirroringScope BeginMirroring() { return MirroringScope(mirroring_); }
  // A layout of one line of label text in the label font; the caller unrefs it.
  PangoLayout* LineLayout(std::string_view line);
  static TextSize LayoutSize(PangoLayout* layout);
  // Gives the application's large icon to the windows once `window` has been painted.
  void AddLargeIconAfterFirstDraw(GtkWidget* window);

 private:
  friend class Gtk3Peer;

  void ScheduleIdle();
  void LoadApplicationIcon();

  static void OnGdkEvent(GdkEvent* event, gpointer data);
  static gboolean OnIdle(gpointer data);
  static gboolean OnFirstDraw(GtkWidget* window, cairo_t* cr, gpointer data);
  static gboolean OnAddLargeIcon(gpointer data);

  EventSink* sink_ = nullptr;
  // Measures and draws label text, so that both agree to the pixel.
  PangoContext* label_context_ = nullptr;
  // Lets each control be as small as its bounds.
  GtkCssProvider* control_style_ = nullptr;
  GMainLoop* loop_ = nullptr;
  guint idle_source_ = 0;
  // The large icon, decoded and handed to the windows once the first one has been painted.
  bool large_icon_pending_ = false;
  guint icon_source_ = 0;
  int mirroring_ = 0;
  bool quit_requested_ = false;
};

// What every GTK peer shares: its widgets. The peers derive from their kind's peer interface and
// from this; signal handlers get a pointer to the peer, which stays at one address until its
// widgets are gone.
class Gtk3Peer {
 public:
  // `outer` is placed in the layout of `form`, the peer of the control's form (for a form, null,
  // and outer is its top-level window); `inner` does the work (the GtkListBox inside the
  // scrolled window, the form's layout), else it is outer.
  Gtk3Peer(Gtk3Backend& backend, Gtk3Peer* form, GtkWidget* outer, GtkWidget* inner);
  Gtk3Peer(const Gtk3Peer&) = delete;
  Gtk3Peer& operator=(const Gtk3Peer&) = delete;
  // Takes the widgets down.
  virtual ~Gtk3Peer();

  Gtk3Backend& MadeBy() const { return backend_; }
  // The peer whose widgets `widget` is one of, if any.
  static Gtk3Peer* OfWidget(GtkWidget* widget);
  // The user put the keyboard focus on the control; controls that take it report it.
  virtual void FocusTakenByUser() {}

 protected:
  // Moves and sizes a control's widget on its form.
  void Place(const Rect& bounds);
  // Gives the control the keyboard focus of its window, as the core says.
  void GrabFocus();

  Gtk3Backend& backend_;
  GtkWidget* outer_;
  GtkWidget* inner_;
};

}  // namespace toolkit
