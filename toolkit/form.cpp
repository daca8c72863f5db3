#include "toolkit/form.h"

#include <algorithm>

#include "toolkit/exception.h"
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

TForm::~TForm() { DestroyPeer(); }

void TForm::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  if (peer_) peer_->SetCaption(caption_);
}

void TForm::InsertControl(TControl& control) {
  controls_.push_back(&control);
  if (peer_) control.CreatePeer(*peer_);
}

void TForm::RemoveControl(TControl& control) { std::erase(controls_, &control); }

std::vector<TControl*> TForm::TabList() const {
  std::vector<TControl*> list;
  for (TControl* control : controls_) {
    if (control->TabStop()) list.push_back(control);
  }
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
  std::size_t next = forward ? (index + 1) % list.size() : (index + list.size() - 1) % list.size();
  return list[next];
}

void TForm::SelectNext(bool forward) {
  const TControl* current = nullptr;
  for (const TControl* control : controls_) {
    if (const WinControlPeer* peer = control->FocusPeer(); peer != nullptr && peer->Focused()) {
      current = control;
    }
  }
  TControl* next = FindNextControl(current, forward);
  if (WinControlPeer* peer = next != nullptr ? next->FocusPeer() : nullptr) peer->SetFocus();
}

TControl* TForm::FindControl(const ControlPeer& peer) const {
  for (TControl* control : controls_) {
    if (control->BasePeer() == &peer) return control;
  }
  return nullptr;
}

void TForm::InitFromResource(bool required) {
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
  peer_ = CreateFormPeer(host_.GetBackend());
  try {
    peer_->SetBounds(BoundsRect());
    peer_->SetCaption(caption_);
    for (TControl* control : controls_) control->CreatePeer(*peer_);
    std::vector<WinControlPeer*> tab_order;
    for (const TControl* control : TabList()) {
      if (WinControlPeer* peer = control->FocusPeer()) tab_order.push_back(peer);
    }
    peer_->Show(tab_order);
  } catch (...) {
    DestroyPeer();
    throw;
  }
}

void TForm::DestroyPeer() {
  // The controls' peers live inside the form's window: they go first.
  for (TControl* control : controls_) control->DestroyPeer();
  peer_.reset();
}

}  // namespace toolkit
