#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class ClassInfo;
class ControlHost;

// The root of every object that an event names as its sender.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A named object with an owner; the owner releases what it owns, newest first.
class TComponent : public TObject {
 public:
  ~TComponent() override;

  virtual const ClassInfo& ClassType() const = 0;

  const std::string& Name() const { return name_; }
  // Names are identifiers, unique (without regard to case) among the owner's components.
  void SetName(std::string_view name);

  TComponent* Owner() const { return owner_; }
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
  TComponent* FindComponent(std::string_view name) const;

  // Takes ownership of `component`.
  template <class T>
  T& InsertComponent(std::unique_ptr<T> component) {
    T& inserted = *component;
    Adopt(std::unique_ptr<TComponent>(std::move(component)));
    return inserted;
  }

  // True while the component's properties are being read from a layout description.
  bool Loading() const { return loading_; }
  void BeginLoading() { loading_ = true; }
  // Called once all of the layout description has been read.
  virtual void Loaded() { loading_ = false; }
  // Called when a layout description places the component on `owner`, the root component it
  // describes: a control goes onto it; other components only belong to it.
  virtual void PlaceOn(TComponent&) {}
  // The component as a window that controls are placed on, if it is one.
  virtual ControlHost* AsControlHost() { return nullptr; }

 protected:
  TComponent() = default;
  // Releases the owned components, newest first.
  void DestroyComponents();

 private:
  void Adopt(std::unique_ptr<TComponent> component);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
  bool loading_ = false;
};

bool IsValidIdentifier(std::string_view name);

}  // namespace toolkit
