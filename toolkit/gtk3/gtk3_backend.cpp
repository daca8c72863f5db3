#include "toolkit/gtk3/gtk3_backend.h"

#include <cerrno>  // errno.h, which declares program_invocation_short_name
#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/exception.h"
#include "toolkit/platform/resources.h"

namespace toolkit {

namespace {

// Where a peer's outer widget keeps a pointer to the peer.
constexpr const char* kPeerKey = "toolkit-peer";

// A control's own node may be no smaller than this; its bounds decide its size.
constexpr const char* kControlStyle = "* { min-width: 0; min-height: 0; }";

bool IsInputEvent(GdkEventType type) {
  switch (type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_DELETE:
      return true;
    default:
      return false;
  }
}

// GTK's own event dispatch, without anything of ours around it.
void DispatchToGtk(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

// The icon group's renderings, embedded as PNG; an executable without them has no icon of its
// own. The small ones are what title bars and taskbars show: the window carries them when it is
// mapped. The large one is for task switchers; decoding it, converting it for X and the window
// manager reading it before mapping the window would slow the window's start-up, so it follows
// as soon as the window has been painted.
constexpr const char* kSmallIcons[] = {"MAINICON_16", "MAINICON_32", "MAINICON_48"};
constexpr const char* kLargeIcon = "MAINICON_256";

// A new reference, or null when the executable lacks the rendering or it cannot be decoded.
GdkPixbuf* EmbeddedIcon(const char* name) {
  std::optional<std::span<const std::uint8_t>> png = FindEmbeddedResource(name);
  if (!png) return nullptr;
  GInputStream* stream =
      g_memory_input_stream_new_from_data(png->data(), static_cast<gssize>(png->size()), nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  g_object_unref(stream);
  return pixbuf;
}

}  // namespace

Gtk3Peer::Gtk3Peer(Gtk3Backend& backend, Gtk3Peer* form, GtkWidget* outer, GtkWidget* inner)
    : backend_(backend), outer_(outer), inner_(inner) {
  g_object_set_data(G_OBJECT(outer_), kPeerKey, this);
  if (form != nullptr) {
    // The control is as large as the core says: the theme's minimum sizes do not enlarge it.
    gtk_style_context_add_provider(gtk_widget_get_style_context(outer_),
                                   GTK_STYLE_PROVIDER(backend_.control_style_),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Sized and moved by the core's first SetBounds.
    gtk_layout_put(GTK_LAYOUT(form->inner_), outer_, 0, 0);
    gtk_widget_show_all(outer_);
  }
}

Gtk3Peer::~Gtk3Peer() {
  // Taking a list's rows down may unselect one: that is no user input.
  MirroringScope scope = backend_.BeginMirroring();
  gtk_widget_destroy(outer_);
}

void Gtk3Peer::GrabFocus() {
  MirroringScope scope = backend_.BeginMirroring();
  gtk_widget_grab_focus(inner_);
}

Gtk3Peer* Gtk3Peer::OfWidget(GtkWidget* widget) {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    if (auto* peer = static_cast<Gtk3Peer*>(g_object_get_data(G_OBJECT(widget), kPeerKey))) {
      return peer;
    }
  }
  return nullptr;
}

void Gtk3Peer::Place(const Rect& bounds) {
  GtkWidget* container = gtk_widget_get_parent(outer_);
  if (container == nullptr || !GTK_IS_LAYOUT(container)) return;
  gtk_layout_move(GTK_LAYOUT(container), outer_, bounds.left, bounds.top);
  gtk_widget_set_size_request(outer_, bounds.width, bounds.height);
}

Gtk3Backend::Gtk3Backend() = default;

Gtk3Backend::~Gtk3Backend() {
  if (sink_ != nullptr) {
    // Events and the idle callback must not reach a backend that is gone.
    gdk_event_handler_set(&DispatchToGtk, nullptr, nullptr);
  }
  if (idle_source_ != 0) g_source_remove(idle_source_);
  if (icon_source_ != 0) g_source_remove(icon_source_);
  if (loop_ != nullptr) g_main_loop_unref(loop_);
  if (label_context_ != nullptr) g_object_unref(label_context_);
  if (control_style_ != nullptr) g_object_unref(control_style_);
}

void Gtk3Backend::Initialize(EventSink& sink) {
  if (sink_ != nullptr) {
    sink_ = &sink;
    return;
  }
  // Without arguments GTK would not know the program's name for the window class.
  if (g_get_prgname() == nullptr) g_set_prgname(program_invocation_short_name);
  // Windows are placed at screen positions, which only X11 allows; Wayland sessions have
  // XWayland for that.
  gdk_set_allowed_backends("x11,*");
  if (!gtk_init_check(nullptr, nullptr)) throw Exception("cannot open display");
  sink_ = &sink;

  // A context made for a label carries the font, resolution and font options labels use.
  GtkWidget* probe = gtk_label_new(nullptr);
  g_object_ref_sink(probe);
  label_context_ = gtk_widget_create_pango_context(probe);
  g_object_unref(probe);

  control_style_ = gtk_css_provider_new();
  gtk_css_provider_load_from_data(control_style_, kControlStyle, -1, nullptr);

  gdk_event_handler_set(&Gtk3Backend::OnGdkEvent, this, nullptr);
  LoadApplicationIcon();
}

void Gtk3Backend::LoadApplicationIcon() {
  GList* icons = nullptr;
  for (const char* name : kSmallIcons) {
    if (GdkPixbuf* pixbuf = EmbeddedIcon(name)) icons = g_list_append(icons, pixbuf);
  }
  large_icon_pending_ = FindEmbeddedResource(kLargeIcon).has_value();
  if (icons == nullptr) return;
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

void Gtk3Backend::AddLargeIconAfterFirstDraw(GtkWidget* window) {
  if (large_icon_pending_) {
    g_signal_connect_after(window, "draw", G_CALLBACK(&Gtk3Backend::OnFirstDraw), this);
  }
}

gboolean Gtk3Backend::OnFirstDraw(GtkWidget* window, cairo_t*, gpointer data) {
  auto* self = static_cast<Gtk3Backend*>(data);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&OnFirstDraw), data);
  // Low priority: after everything the window has to show and to answer.
  if (self->large_icon_pending_ && self->icon_source_ == 0) {
    self->icon_source_ = g_idle_add_full(G_PRIORITY_LOW, &OnAddLargeIcon, self, nullptr);
  }
  return FALSE;
}

gboolean Gtk3Backend::OnAddLargeIcon(gpointer data) {
  auto* self = static_cast<Gtk3Backend*>(data);
  self->icon_source_ = 0;
  self->large_icon_pending_ = false;
  GdkPixbuf* large = EmbeddedIcon(kLargeIcon);
  if (large == nullptr) return G_SOURCE_REMOVE;
  // The list holds no references of its own; setting it updates every window using it.
  GList* icons = g_list_append(gtk_window_get_default_icon_list(), large);
  gtk_window_set_default_icon_list(icons);
  g_list_free(icons);
  g_object_unref(large);
  return G_SOURCE_REMOVE;
}

PangoLayout* Gtk3Backend::LineLayout(std::string_view line) {
  if (label_context_ == nullptr) throw Exception("Text cannot be measured before Initialize");
  std::string text = ValidUtf8(line);
  PangoLayout* layout = pango_layout_new(label_context_);
  // A line is one line, whatever separators Pango knows beyond CR and LF.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

TextSize Gtk3Backend::LayoutSize(PangoLayout* layout) {
  TextSize size;
  pango_layout_get_pixel_size(layout, &size.width, &size.height);
  return size;
}

TextSize Gtk3Backend::MeasureLine(std::string_view line) {
  LayoutPtr layout(LineLayout(line));
  return LayoutSize(layout.get());
}

void Gtk3Backend::Run() {
  if (quit_requested_) return;
  if (loop_ == nullptr) loop_ = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop_);
}

void Gtk3Backend::Quit() {
  quit_requested_ = true;
  if (loop_ != nullptr) g_main_loop_quit(loop_);
}

void Gtk3Backend::ReleaseCapture() {
  if (GtkWidget* grab = gtk_grab_get_current()) gtk_grab_remove(grab);
  if (GdkDisplay* display = gdk_display_get_default()) {
    gdk_seat_ungrab(gdk_display_get_default_seat(display));
  }
}

void Gtk3Backend::ScheduleIdle() {
  if (idle_source_ == 0) idle_source_ = g_idle_add(&Gtk3Backend::OnIdle, this);
}

void Gtk3Backend::OnGdkEvent(GdkEvent* event, gpointer data) {
  bool input = IsInputEvent(event->type);
  gtk_main_do_event(event);
  // The idle notification comes once everything pending, redrawing included, is done.
  if (input) static_cast<Gtk3Backend*>(data)->ScheduleIdle();
}

gboolean Gtk3Backend::OnIdle(gpointer data) {
  auto* self = static_cast<Gtk3Backend*>(data);
  self->idle_source_ = 0;
  Guarded("idle", [self] { self->sink_->IdleEvent(); });
  return G_SOURCE_REMOVE;
}

}  // namespace toolkit
