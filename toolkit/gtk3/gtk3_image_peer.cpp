#include <bit>
#include <cstddef>

#include "toolkit/gtk3/gtk3_backend.h"
#include "toolkit/gtk3/gtk3_form_peer.h"
#include "toolkit/gtk3/gtk3_support.h"
#include "toolkit/peer/image_peer.h"
#include "toolkit/raster.h"

namespace toolkit {
namespace {

// Rasters hold blue, green, red, unused bytes, which is cairo's RGB24 only on little-endian
// machines.
static_assert(std::endian::native == std::endian::little,
              "Raster pixels are drawn as cairo RGB24 without conversion");

// The core's raster painted unscaled at the area's top-left corner, clipped.
class Gtk3ImagePeer final : public ImagePeer, private Gtk3Peer {
 public:
  Gtk3ImagePeer(Gtk3Peer& form, GtkWidget* area) : Gtk3Peer(form.MadeBy(), &form, area, area) {
    g_signal_connect(area, "draw", G_CALLBACK(&OnDraw), this);
    SetAccessibleRole(area, ATK_ROLE_IMAGE);
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetPicture(const Raster* picture) override {
    picture_ = picture;
    gtk_widget_queue_draw(inner_);
  }

  void SetAccessibleName(std::string_view name) override {
    toolkit::SetAccessibleName(inner_, name);
  }

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* self = static_cast<Gtk3ImagePeer*>(data);
    Guarded("draw image", [&] {
      const Raster* picture = self->picture_;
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

  const Raster* picture_ = nullptr;
};

}  // namespace

std::unique_ptr<ImagePeer> Gtk3FormPeer::CreateImage() {
  return std::make_unique<Gtk3ImagePeer>(Parent(), gtk_drawing_area_new());
}

}  // namespace toolkit
