#include <algorithm>

#include "toolkit/peer/image_peer.h"
#include "toolkit/raster.h"
#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_form_peer.h"

namespace toolkit {
namespace {

// The core's raster drawn by the form, unscaled at the area's top-left corner, clipped to the
// area.
class Win32ImagePeer final : public ImagePeer, private Win32Peer {
 public:
  explicit Win32ImagePeer(Win32Peer& form) : Win32Peer(form.MadeBy(), *this, &form) {}

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetPicture(const Raster* picture) override {
    picture_ = picture;
    Invalidate();
  }

  void SetAccessibleName(std::string_view name) override { SetDrawnAccessibleName(name); }
  LONG AccessibleRole() const override { return ROLE_SYSTEM_GRAPHIC; }

  void Paint(HDC dc) const override {
    const Raster* picture = picture_;
    if (picture == nullptr || picture->Empty()) return;
    const Rect& bounds = Bounds();
    // Only the rows that show are handed over, described as a top-down DIB of their own.
    const int width = std::min(picture->Width(), bounds.width);
    const int height = std::min(picture->Height(), bounds.height);
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture->Width();
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ClipScope clip(dc, bounds);
    SetDIBitsToDevice(dc, bounds.left, bounds.top, static_cast<DWORD>(width),
                      static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height),
                      picture->Pixels(), &info, DIB_RGB_COLORS);
  }

 private:
  const Raster* picture_ = nullptr;
};

}  // namespace

std::unique_ptr<ImagePeer> Win32FormPeer::CreateImage() {
  return std::make_unique<Win32ImagePeer>(Parent());
}

}  // namespace toolkit
