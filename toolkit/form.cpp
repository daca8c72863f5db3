/*
 * Runs a top-level window: its controls, their native peers and the keyboard focus among them.
 * InitFromResource fills the form from its embedded description; Show then makes the form's peer
 * first and the controls' peers on it. While peer_ is set, a control added later gets its peer at
 * once. controls_ holds plain pointers, so a control must be removed before it is destroyed while
 * the form lives on.
 */
#include "toolkit/form.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/exception.h"
#include "toolkit/peer/backend.h"
#include "toolkit/platform/resources.h"
#include "toolkit/stream/component_reader.h"
#include "toolkit/text/text.h"

namespace toolkit {

const ClassInfo& TForm::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TForm";
    c.parent = &TControl::StaticClass();
    c.accepts_controls = true;
    c.properties = {
        StringProperty("Caption", &TForm::SetCaption),
        IntegerProperty("ClientWidth", &TForm::SetClientWidth, 0, 32767),
        IntegerProperty("ClientHeight", &TForm::SetClientHeight, 0, 32767),
        StringProperty("ToolkitVersion", &TForm::SetToolkitVersion),
    };
    return c;
  }();
  return info;
}

TForm::TForm(FormHost& host) : host_(host) {}

// The TComponent base destroys the owned controls only after controls_ and peer_ are gone, so the
// peers have to be taken down here.
TForm::~TForm() { DestroyPeer(); }

void TForm::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  PushCaption();
}

void TForm::PushCaption() {
  if (peer_) peer_->SetCaption(caption_);
}

void TForm::InsertControl(TControl& control) {
  controls_.push_back(&control);
  if (peer_) control.CreatePeer(*peer_);
}

void TForm::RemoveControl(TControl& control) {
  if (active_control_ == &control) active_control_ = nullptr;
  std::erase(controls_, &control);
}

std::vector<TControl*> TForm::TabList() const {
  std::vector<TControl*> list;
  for (TControl* control : controls_) {
    if (control->TabStop()) list.push_back(control);
  }
  // Stability keeps placement order among equals: tab orders 2, -1, -1 give the two -1 controls as
  // placed, then the 2.
  std::stable_sort(list.begin(), list.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return list;
}

TControl* TForm::FindNextControl(const TControl* current, bool forward) const {
  std::vector<TControl*> list = TabList();
  if (list.empty()) return nullptr;
  auto it = std::find(list.begin(), list.end(), current);
  if (it == list.end()) return list.front();
  auto index = static_cast<std::size_t>(it - list.begin());
  // With three controls, forward from index 2 gives 3 % 3 = 0 and backward from 0 gives (0 + 3 -
  // 1) % 3 = 2; adding the size first keeps the unsigned index from going below zero.
  std::size_t next = forward ? (index + 1) % list.size() : (index + list.size() - 1) % list.size();
  return list[next];
}

void TForm::SelectNext(bool forward) {
  TControl* next = FindNextControl(active_control_, forward);
  WinControlPeer* peer = next != nullptr ? next->FocusPeer() : nullptr;
  // Without a peer to focus, the active control stays as it was.
  if (peer == nullptr) return;
  active_control_ = next;
  peer->SetFocus();
}

void TForm::TabPressed(bool forward) {
  DispatchEvent([this, forward] { SelectNext(forward); });
}

void TForm::InitFromResource(bool required) {
  // ClassType is virtual, so a call from TForm's own constructor would look up TFORM instead of
  // the derived class's name.
  std::string resource_name = ToUpperAscii(ClassType().name);
  std::optional<std::span<const std::uint8_t>> stream = FindEmbeddedResource(resource_name);
  if (!stream) {
    if (!required) return;
    throw ResourceNotFound("Form resource " + ClassType().name +
                           " not found. For resourceless forms CreateNew constructor must be "
                           "used. See the global variable RequireDerivedFormResource.");
  }
  ReadRootComponent(*stream, *this);
}

void TForm::Show() {
  if (peer_) return;
  peer_ = host_.GetBackend().CreateForm(*this);
  try {
    PushState();
    for (TControl* control : controls_) control->CreatePeer(*peer_);
    std::vector<WinControlPeer*> tab_order;
    TControl* first = nullptr;
    for (TControl* control : TabList()) {
      WinControlPeer* peer = control->FocusPeer();
      if (peer == nullptr) continue;
      if (first == nullptr) first = control;
      tab_order.push_back(peer);
    }
    // The window gives the first of them the focus.
    active_control_ = first;
    peer_->Show(tab_order);
  } catch (...) {
    // Clearing peer_ also lets a later Show start afresh instead of returning at its first check.
    DestroyPeer();
    throw;
  }
}

// This also runs for a form that was never shown, so a control's DestroyPeer must accept having no
// peer.
void TForm::DestroyPeer() {
  // The controls' peers live inside the form's window: they go first.
  for (TControl* control : controls_) control->DestroyPeer();
  peer_.reset();
  active_control_ = nullptr;
}

}  // namespace toolkit
