#include "toolkit/gtk3/gtk3_widgetset.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <exception>
#include <utility>

#include "toolkit/button.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"
#include "toolkit/platform/resources.h"
#include "toolkit/raster.h"

namespace toolkit {

namespace {

// Rasters hold blue, green, red, unused bytes, which is cairo's RGB24 only on little-endian
// machines.
static_assert(std::endian::native == std::endian::little,
              "Raster pixels are drawn as cairo RGB24 without conversion");

constexpr const char* kNativeKey = "toolkit-native";

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// GTK rejects malformed UTF-8 (with a warning and an empty text); show the rest instead.
std::string ValidUtf8(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX / 4)) throw Exception("Text too long");
  const auto length = static_cast<gssize>(text.size());
  if (g_utf8_validate(text.data(), length, nullptr)) return std::string(text);
  gchar* valid = g_utf8_make_valid(text.data(), length);
  std::string result(valid);
  g_free(valid);
  return result;
}

// Nothing may unwind through GTK's C frames: every callback runs its work through this.
template <class Work>
void Guarded(const char* where, Work&& work) noexcept {
  try {
    work();
  } catch (const std::exception& error) {
    g_warning("%s: %s", where, error.what());
  } catch (...) {
    g_warning("%s: unknown error", where);
  }
}

class MirroringScope {
 public:
  explicit MirroringScope(int& depth) : depth_(depth) { ++depth_; }
  ~MirroringScope() { --depth_; }
  MirroringScope(const MirroringScope&) = delete;
  MirroringScope& operator=(const MirroringScope&) = delete;

 private:
  int& depth_;
};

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
// manager reading it before mapping the window took a tenth of the window's start-up, so it
// follows as soon as the window has been painted.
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

Gtk3WidgetSet::Gtk3WidgetSet() = default;

Gtk3WidgetSet::~Gtk3WidgetSet() {
  if (sink_ != nullptr) {
    // Events and the idle callback must not reach a backend that is gone.
    gdk_event_handler_set(&DispatchToGtk, nullptr, nullptr);
  }
  if (idle_source_ != 0) g_source_remove(idle_source_);
  if (icon_source_ != 0) g_source_remove(icon_source_);
  {
    MirroringScope scope(mirroring_);
    for (auto& [control, native] : natives_) {
      if (dynamic_cast<const TForm*>(control) != nullptr) gtk_widget_destroy(native->outer);
    }
  }
  natives_.clear();
  if (loop_ != nullptr) g_main_loop_unref(loop_);
  if (label_context_ != nullptr) g_object_unref(label_context_);
}

void Gtk3WidgetSet::Initialize(EventSink& sink) {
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

  gdk_event_handler_set(&Gtk3WidgetSet::OnGdkEvent, this, nullptr);
  LoadApplicationIcon();
}

void Gtk3WidgetSet::LoadApplicationIcon() {
  GList* icons = nullptr;
  for (const char* name : kSmallIcons) {
    if (GdkPixbuf* pixbuf = EmbeddedIcon(name)) icons = g_list_append(icons, pixbuf);
  }
  large_icon_pending_ = FindEmbeddedResource(kLargeIcon).has_value();
  if (icons == nullptr) return;
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

gboolean Gtk3WidgetSet::OnFirstDraw(GtkWidget* window, cairo_t*, gpointer data) {
  auto* self = static_cast<Gtk3WidgetSet*>(data);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&OnFirstDraw), data);
  // Low priority: after everything the window has to show and to answer.
  if (self->large_icon_pending_ && self->icon_source_ == 0) {
    self->icon_source_ = g_idle_add_full(G_PRIORITY_LOW, &OnAddLargeIcon, self, nullptr);
  }
  return FALSE;
}

gboolean Gtk3WidgetSet::OnAddLargeIcon(gpointer data) {
  auto* self = static_cast<Gtk3WidgetSet*>(data);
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

PangoLayout* Gtk3WidgetSet::LineLayout(std::string_view line) {
  if (label_context_ == nullptr) throw Exception("Text cannot be measured before Initialize");
  std::string text = ValidUtf8(line);
  PangoLayout* layout = pango_layout_new(label_context_);
  // A line is one line, whatever separators Pango knows beyond CR and LF.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return layout;
}

TextSize Gtk3WidgetSet::LayoutSize(PangoLayout* layout) {
  TextSize size;
  pango_layout_get_pixel_size(layout, &size.width, &size.height);
  return size;
}

TextSize Gtk3WidgetSet::MeasureLine(std::string_view line) {
  LayoutPtr layout(LineLayout(line));
  return LayoutSize(layout.get());
}

Gtk3WidgetSet::Native& Gtk3WidgetSet::AddNative(TControl& control, GtkWidget* outer,
                                                GtkWidget* inner) {
  auto native = std::make_unique<Native>();
  native->owner = this;
  native->control = &control;
  native->outer = outer;
  native->inner = inner;
  g_object_set_data(G_OBJECT(outer), kNativeKey, native.get());
  Native& result = *native;
  natives_[&control] = std::move(native);
  return result;
}

Gtk3WidgetSet::Native* Gtk3WidgetSet::FindNative(const TControl& control) {
  auto it = natives_.find(&control);
  return it == natives_.end() ? nullptr : it->second.get();
}

void Gtk3WidgetSet::ShowForm(TForm& form) {
  if (FindNative(form) != nullptr) return;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // A layout, unlike a GtkFixed, does not make the window's minimum size that of its
  // children: the window can be made smaller than its controls' extent and a grown label never
  // widens the window.
  GtkWidget* container = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), container);
  Native& native = AddNative(form, window, container);

  gtk_window_set_title(GTK_WINDOW(window), ValidUtf8(form.Caption()).c_str());
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  // The form's Left and Top are those of the frame's outer corner.
  gtk_window_set_gravity(GTK_WINDOW(window), GDK_GRAVITY_NORTH_WEST);
  MirrorBounds(native);

  for (TControl* control : form.Controls()) {
    GtkWidget* widget = CreateControlWidget(*control);
    gtk_layout_put(GTK_LAYOUT(container), widget, control->Left(), control->Top());
    MirrorBounds(*FindNative(*control));
  }
  g_signal_connect(window, "delete-event", G_CALLBACK(&Gtk3WidgetSet::OnDelete), &native);
  g_signal_connect(window, "key-press-event", G_CALLBACK(&Gtk3WidgetSet::OnWindowKeyPress),
                   &native);

  gtk_widget_show_all(container);
  // Focused before the window shows, so that GTK does not pick a widget of its own.
  FocusControl(form.FindNextControl(nullptr, true));
  if (main_form_ == nullptr) main_form_ = &form;
  if (large_icon_pending_) {
    g_signal_connect_after(window, "draw", G_CALLBACK(&Gtk3WidgetSet::OnFirstDraw), this);
  }
  gtk_widget_show(window);
}

GtkWidget* Gtk3WidgetSet::CreateControlWidget(TControl& control) {
  if (dynamic_cast<TListBox*>(&control) != nullptr) {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC,
                                   GTK_POLICY_AUTOMATIC);
    GtkWidget* box = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(box), GTK_SELECTION_SINGLE);
    gtk_container_add(GTK_CONTAINER(scrolled), box);
    Native& native = AddNative(control, scrolled, box);
    FillList(native);
    g_signal_connect(box, "row-selected", G_CALLBACK(&Gtk3WidgetSet::OnRowSelected), &native);
    g_signal_connect(box, "key-press-event", G_CALLBACK(&Gtk3WidgetSet::OnListKeyPress), &native);
    return scrolled;
  }
  if (auto* button = dynamic_cast<TButton*>(&control)) {
    // Plain label: an underscore in a caption is a character, not a mnemonic.
    GtkWidget* widget = gtk_button_new_with_label(ValidUtf8(button->Caption()).c_str());
    Native& native = AddNative(control, widget, widget);
    g_signal_connect(widget, "clicked", G_CALLBACK(&Gtk3WidgetSet::OnClicked), &native);
    return widget;
  }
  GtkWidget* area = gtk_drawing_area_new();
  Native& native = AddNative(control, area, area);
  if (dynamic_cast<TLabel*>(&control) != nullptr) {
    g_signal_connect(area, "draw", G_CALLBACK(&Gtk3WidgetSet::OnDrawLabel), &native);
  } else if (dynamic_cast<TImage*>(&control) != nullptr) {
    g_signal_connect(area, "draw", G_CALLBACK(&Gtk3WidgetSet::OnDrawImage), &native);
  }
  return area;
}

void Gtk3WidgetSet::FillList(Native& native) {
  auto* list = dynamic_cast<TListBox*>(native.control);
  if (list == nullptr) return;
  MirroringScope scope(mirroring_);
  GtkContainer* box = GTK_CONTAINER(native.inner);
  GList* rows = gtk_container_get_children(box);
  for (GList* row = rows; row != nullptr; row = row->next) {
    gtk_widget_destroy(GTK_WIDGET(row->data));
  }
  g_list_free(rows);
  for (const std::string& item : list->Items()) {
    GtkWidget* text = gtk_label_new(ValidUtf8(item).c_str());
    gtk_label_set_xalign(GTK_LABEL(text), 0.0F);
    gtk_container_add(box, text);
  }
  gtk_widget_show_all(native.inner);
  MirrorSelection(native);
}

void Gtk3WidgetSet::MirrorSelection(Native& native) {
  auto* list = dynamic_cast<TListBox*>(native.control);
  if (list == nullptr) return;
  MirroringScope scope(mirroring_);
  GtkListBox* box = GTK_LIST_BOX(native.inner);
  int index = list->ItemIndex();
  GtkListBoxRow* row = index >= 0 ? gtk_list_box_get_row_at_index(box, index) : nullptr;
  if (row != nullptr) {
    gtk_list_box_select_row(box, row);
  } else {
    gtk_list_box_unselect_all(box);
  }
}

void Gtk3WidgetSet::MirrorBounds(Native& native) {
  TControl& control = *native.control;
  if (dynamic_cast<TForm*>(&control) != nullptr) {
    GtkWindow* window = GTK_WINDOW(native.outer);
    gtk_window_move(window, control.Left(), control.Top());
    int width = std::max(1, control.Width());
    int height = std::max(1, control.Height());
    if (gtk_widget_get_realized(native.outer)) {
      gtk_window_resize(window, width, height);
    } else {
      gtk_window_set_default_size(window, width, height);
    }
    return;
  }
  Native* form = control.Parent() != nullptr ? FindNative(*control.Parent()) : nullptr;
  if (form == nullptr) return;
  gtk_layout_move(GTK_LAYOUT(form->inner), native.outer, control.Left(), control.Top());
  gtk_widget_set_size_request(native.outer, control.Width(), control.Height());
}

void Gtk3WidgetSet::FocusControl(TControl* control) {
  Native* native = control != nullptr ? FindNative(*control) : nullptr;
  if (native == nullptr) return;
  if (dynamic_cast<TListBox*>(control) != nullptr) {
    // The keyboard focus of a list rests on a row: the selected one, else the first one.
    GtkListBox* box = GTK_LIST_BOX(native->inner);
    GtkListBoxRow* row = gtk_list_box_get_selected_row(box);
    if (row == nullptr) row = gtk_list_box_get_row_at_index(box, 0);
    {
      MirroringScope scope(mirroring_);
      gtk_widget_grab_focus(row != nullptr ? GTK_WIDGET(row) : native->inner);
    }
    // Focus alone never selects a line.
    MirrorSelection(*native);
    return;
  }
  gtk_widget_grab_focus(native->inner);
}

TControl* Gtk3WidgetSet::FocusedControl(const Native& form_native) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(form_native.outer));
  for (GtkWidget* widget = focus; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    auto* native = static_cast<Native*>(g_object_get_data(G_OBJECT(widget), kNativeKey));
    if (native != nullptr && native != &form_native) return native->control;
  }
  return nullptr;
}

void Gtk3WidgetSet::DestroyForm(TForm& form) {
  Native* native = FindNative(form);
  if (native == nullptr) return;
  {
    // Taking the rows down may unselect one: that is no user input.
    MirroringScope scope(mirroring_);
    gtk_widget_destroy(native->outer);
  }
  for (TControl* control : form.Controls()) natives_.erase(control);
  natives_.erase(&form);
  if (main_form_ == &form) main_form_ = nullptr;
}

void Gtk3WidgetSet::Update(TControl& control, Change what) {
  Native* native = FindNative(control);
  if (native == nullptr) return;
  switch (what) {
    case Change::kBounds:
      MirrorBounds(*native);
      break;
    case Change::kText:
      if (auto* form = dynamic_cast<TForm*>(&control)) {
        gtk_window_set_title(GTK_WINDOW(native->outer), ValidUtf8(form->Caption()).c_str());
      } else if (auto* button = dynamic_cast<TButton*>(&control)) {
        gtk_button_set_label(GTK_BUTTON(native->inner), ValidUtf8(button->Caption()).c_str());
      } else {
        gtk_widget_queue_draw(native->inner);
      }
      break;
    case Change::kItems:
      FillList(*native);
      break;
    case Change::kItemIndex:
      MirrorSelection(*native);
      break;
    case Change::kPicture:
      gtk_widget_queue_draw(native->inner);
      break;
  }
}

void Gtk3WidgetSet::Run() {
  if (quit_requested_) return;
  if (loop_ == nullptr) loop_ = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop_);
}

void Gtk3WidgetSet::Quit() {
  quit_requested_ = true;
  if (loop_ != nullptr) g_main_loop_quit(loop_);
}

void Gtk3WidgetSet::ReleaseCapture() {
  if (GtkWidget* grab = gtk_grab_get_current()) gtk_grab_remove(grab);
  if (GdkDisplay* display = gdk_display_get_default()) {
    gdk_seat_ungrab(gdk_display_get_default_seat(display));
  }
}

GtkWindow* Gtk3WidgetSet::MainWindow() {
  Native* native = main_form_ != nullptr ? FindNative(*main_form_) : nullptr;
  return native != nullptr ? GTK_WINDOW(native->outer) : nullptr;
}

ErrorBoxAnswer Gtk3WidgetSet::ShowErrorBox(std::string_view title, std::string_view text) {
  std::string shown_text = ValidUtf8(text);
  std::string shown_title = ValidUtf8(title);
  // "%s": the text is shown as it is, never read as a format or as markup.
  GtkWidget* dialog = gtk_message_dialog_new(
      MainWindow(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", shown_text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), shown_title.c_str());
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

void Gtk3WidgetSet::ScheduleIdle() {
  if (idle_source_ == 0) idle_source_ = g_idle_add(&Gtk3WidgetSet::OnIdle, this);
}

void Gtk3WidgetSet::OnGdkEvent(GdkEvent* event, gpointer data) {
  bool input = IsInputEvent(event->type);
  gtk_main_do_event(event);
  // The idle notification comes once everything pending, redrawing included, is done.
  if (input) static_cast<Gtk3WidgetSet*>(data)->ScheduleIdle();
}

gboolean Gtk3WidgetSet::OnIdle(gpointer data) {
  auto* self = static_cast<Gtk3WidgetSet*>(data);
  self->idle_source_ = 0;
  Guarded("idle", [self] { self->sink_->IdleEvent(); });
  return G_SOURCE_REMOVE;
}

gboolean Gtk3WidgetSet::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* native = static_cast<Native*>(data);
  Guarded("close",
          [native] { native->owner->sink_->CloseEvent(dynamic_cast<TForm&>(*native->control)); });
  // The core decides; the window goes only when the form does.
  return TRUE;
}

gboolean Gtk3WidgetSet::OnWindowKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  guint key = event->keyval;
  if (key != GDK_KEY_Tab && key != GDK_KEY_KP_Tab && key != GDK_KEY_ISO_Left_Tab) return FALSE;
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  bool forward = key != GDK_KEY_ISO_Left_Tab && (event->state & GDK_SHIFT_MASK) == 0;
  auto* native = static_cast<Native*>(data);
  bool handled = false;
  Guarded("focus", [&] {
    Gtk3WidgetSet& self = *native->owner;
    auto& form = dynamic_cast<TForm&>(*native->control);
    TControl* next = form.FindNextControl(self.FocusedControl(*native), forward);
    if (next == nullptr) return;
    self.FocusControl(next);
    gtk_window_set_focus_visible(GTK_WINDOW(widget), TRUE);
    handled = true;
  });
  return handled ? TRUE : FALSE;
}

gboolean Gtk3WidgetSet::OnListKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  guint key = event->keyval;
  bool down = key == GDK_KEY_Down || key == GDK_KEY_KP_Down;
  bool up = key == GDK_KEY_Up || key == GDK_KEY_KP_Up;
  if (!down && !up) return FALSE;
  if ((event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  auto* native = static_cast<Native*>(data);
  // GTK would move from the focused row even when none is selected, skipping the first line;
  // the arrows step from the selected line instead, and select the first when none is.
  Guarded("list key", [native, down] {
    Gtk3WidgetSet& self = *native->owner;
    auto& list = dynamic_cast<TListBox&>(*native->control);
    int count = static_cast<int>(list.Items().size());
    int index = list.ItemIndex();
    int next = index < 0 ? 0 : (down ? index + 1 : index - 1);
    if (count > 0 && next >= 0 && next < count && next != index) {
      self.sink_->SelectEvent(list, next);
    }
    self.MirrorSelection(*native);
    self.FocusControl(&list);
  });
  return TRUE;
}

void Gtk3WidgetSet::OnRowSelected(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  auto* native = static_cast<Native*>(data);
  Gtk3WidgetSet& self = *native->owner;
  if (self.mirroring_ > 0) return;
  Guarded("select", [&] {
    auto& list = dynamic_cast<TListBox&>(*native->control);
    self.sink_->SelectEvent(list, row != nullptr ? gtk_list_box_row_get_index(row) : -1);
    // The core may have refused the line; the list shows what the core holds.
    self.MirrorSelection(*native);
  });
}

void Gtk3WidgetSet::OnClicked(GtkButton*, gpointer data) {
  auto* native = static_cast<Native*>(data);
  Guarded("click", [native] { native->owner->sink_->ClickEvent(*native->control); });
}

gboolean Gtk3WidgetSet::OnDrawLabel(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* native = static_cast<Native*>(data);
  Guarded("draw label", [&] {
    Gtk3WidgetSet& self = *native->owner;
    auto& label = dynamic_cast<TLabel&>(*native->control);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    GdkRGBA color;
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &color);
    gdk_cairo_set_source_rgba(cr, &color);
    // Lines go where the core's measuring put them: each one line height below the last.
    int top = 0;
    for (std::string_view line : label.Lines()) {
      LayoutPtr layout(self.LineLayout(line));
      cairo_move_to(cr, 0, top);
      pango_cairo_show_layout(cr, layout.get());
      top += self.LayoutSize(layout.get()).height;
    }
  });
  return FALSE;
}

gboolean Gtk3WidgetSet::OnDrawImage(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* native = static_cast<Native*>(data);
  Guarded("draw image", [&] {
    auto& image = dynamic_cast<TImage&>(*native->control);
    const Raster* picture = image.Picture().Graphic();
    if (picture == nullptr || picture->Empty()) return;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, picture->Width());
    // Too wide for cairo, or rows laid out otherwise than cairo reads them: nothing is shown
    // rather than garbage.
    if (stride < 0 || static_cast<std::size_t>(stride) != picture->Stride()) return;
    // Cairo only reads from a source surface; the raster is not copied.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(picture->Pixels()), CAIRO_FORMAT_RGB24, picture->Width(),
        picture->Height(), stride);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      cairo_set_source_surface(cr, surface, 0, 0);
      cairo_rectangle(cr, 0, 0, picture->Width(), picture->Height());
      cairo_fill(cr);
    }
    cairo_surface_destroy(surface);
  });
  return FALSE;
}

}  // namespace toolkit
