/*
 * Keeps the tree of owned components and the names in it. Insertion and renaming both look for a
 * clash through FindComponent before they change anything, so a rejected name leaves the tree as
 * it was. Only the owner's direct components are compared, and empty names never clash.
 */
#include "toolkit/component.h"

#include <cstddef>
#include <utility>

#include "toolkit/exception.h"
#include "toolkit/text/text.h"

namespace toolkit {

TComponent::~TComponent() { DestroyComponents(); }

// A vector does not promise in which order it destroys its elements, so popping them singly fixes
// the order.
void TComponent::DestroyComponents() {
  while (!components_.empty()) components_.pop_back();
}

bool IsValidIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

void TComponent::SetName(std::string_view name) {
  if (!name.empty() && !IsValidIdentifier(name)) {
    throw Exception("\"" + std::string(name) + "\" is not a valid component name");
  }
  if (owner_ != nullptr && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    // Finding itself is no clash, so a component may change just the case of its name.
    if (other != nullptr && other != this) {
      throw Exception("Duplicate name: A component named \"" + std::string(name) +
                      "\" already exists");
    }
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const auto& component : components_) {
    if (SameIdentifier(component->Name(), name)) return component.get();
  }
  return nullptr;
}

void TComponent::Adopt(std::unique_ptr<TComponent> component) {
  // On a throw the by-value pointer destroys the rejected component.
  if (!component->name_.empty() && FindComponent(component->name_) != nullptr) {
    throw Exception("Duplicate name: A component named \"" + component->name_ +
                    "\" already exists");
  }
  component->owner_ = this;
  components_.push_back(std::move(component));
}

}  // namespace toolkit
