#include <string>
#include <vector>

#include "toolkit/peer/label_peer.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_form_peer.h"

namespace toolkit {
namespace {

// A line in the system's own accelerator notation, so that DrawText underlines the marked
// character as Windows underlines accelerators.
std::wstring MarkedLine(const LabelLine& line) {
  if (!line.accelerator || *line.accelerator >= line.text.size()) {
    return DoubledAmpersands(win32::Utf8ToUtf16(line.text));
  }
  const std::string_view text = line.text;
  return DoubledAmpersands(win32::Utf8ToUtf16(text.substr(0, *line.accelerator))) + L"&" +
         DoubledAmpersands(win32::Utf8ToUtf16(text.substr(*line.accelerator)));
}

// Drawn by the form in the system's message font, the font labels are measured with and the one
// the native controls use; transparent, each line where the core placed it; the accelerator
// underlined as the window's keyboard cues say.
class Win32LabelPeer final : public LabelPeer, private Win32Peer {
 public:
  explicit Win32LabelPeer(Win32Peer& form) : Win32Peer(form.MadeBy(), *this, &form) {}

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetLines(const std::vector<LabelLine>& lines) override {
    lines_ = lines;
    Invalidate();
  }

  void SetAccessibleName(std::string_view name) override { SetDrawnAccessibleName(name); }
  LONG AccessibleRole() const override { return ROLE_SYSTEM_STATICTEXT; }

  void Paint(HDC dc) const override {
    const Rect& bounds = Bounds();
    ClipScope clip(dc, bounds);
    // Accelerators are underlined while the window shows keyboard cues.
    HWND form_window = FormWindow();
    const bool cues_hidden =
        form_window != nullptr &&
        (SendMessageW(form_window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
    const UINT format =
        DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | (cues_hidden ? DT_HIDEPREFIX : 0);
    for (const LabelLine& line : lines_) {
      const std::wstring text = MarkedLine(line);
      RECT rect{bounds.left, bounds.top + line.top, bounds.Right(), bounds.Bottom()};
      DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, format);
    }
  }

 private:
  std::vector<LabelLine> lines_;
};

}  // namespace

std::unique_ptr<LabelPeer> Win32FormPeer::CreateLabel() {
  return std::make_unique<Win32LabelPeer>(Parent());
}

}  // namespace toolkit
