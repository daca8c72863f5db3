/*
 * Passes a window's close requests and Tab presses to the form's events, and gives the focus to
 * the first control when shown.
 */
#include "toolkit/headless/headless_form_peer.h"

namespace toolkit {

HeadlessFormPeer::HeadlessFormPeer(HeadlessBackend& backend, FormEvents& events)
    : HeadlessPeer(backend, *this, nullptr) {
  on_close = [&events] { events.CloseRequested(); };
  on_tab = [&events](bool forward) { events.TabPressed(forward); };
}

void HeadlessFormPeer::Show(const std::vector<WinControlPeer*>& tab_order) {
  // An empty tab order leaves the focus where it was.
  if (!tab_order.empty()) tab_order.front()->SetFocus();
}

std::unique_ptr<FormPeer> HeadlessBackend::CreateForm(FormEvents& events) {
  return std::make_unique<HeadlessFormPeer>(*this, events);
}

}  // namespace toolkit
