#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "toolkit/component.h"

namespace toolkit {

// An event handler bound to an object: the sender is the control that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// The typed setters of published properties; the layout reader picks one by the value's type.
struct IntegerSetter {
  std::int64_t min;
  std::int64_t max;
  std::function<void(TComponent&, std::int64_t)> set;
};
struct BooleanSetter {
  std::function<void(TComponent&, bool)> set;
};
struct StringSetter {
  std::function<void(TComponent&, std::string)> set;
};
struct StringListSetter {
  std::function<void(TComponent&, std::vector<std::string>)> set;
};
struct EventSetter {
  std::function<void(TComponent&, TNotifyEvent)> set;
};

struct PropertyInfo {
  std::string name;
  std::variant<IntegerSetter, BooleanSetter, StringSetter, StringListSetter, EventSetter> setter;
};

// A published field: a pointer member of the form class that the reader sets to the component
// of the same name.
struct FieldInfo {
  std::string name;
  const ClassInfo* type;
  std::function<void(TComponent& self, TComponent& value)> assign;
  std::function<bool(const TComponent& self)> assigned;
};

// A published method that an event property can name.
struct MethodInfo {
  std::string name;
  std::function<void(TComponent& self, TObject* sender)> call;
};

// What the layout reader knows of a class: its name, ancestry, how to make one, and its
// published properties, fields and methods.
class ClassInfo {
 public:
  std::string name;
  const ClassInfo* parent = nullptr;
  // Empty for classes that a layout description cannot create (forms, abstract bases).
  std::function<std::unique_ptr<TComponent>()> create;
  // Whether components may be placed on it.
  bool accepts_controls = false;
  std::vector<PropertyInfo> properties;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  // The lookups search this class first, then its ancestors; names compare without case.
  const PropertyInfo* FindProperty(std::string_view property) const;
  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
  bool InheritsFrom(const ClassInfo& ancestor) const;
  // Fields of this class and its ancestors.
  std::vector<const FieldInfo*> AllFields() const;
};

// The classes a layout description may create, found by name without regard to case.
const ClassInfo* FindClass(std::string_view name);

// A pointer to a data member of type T of class C.
template <class C, class T>
using DataMember = T C::*;

// Builders that keep the casts from TComponent to the concrete class in one place. The reader
// applies a class's tables only to instances of that class or of a class derived from it.
template <class C, class V>
PropertyInfo IntegerProperty(std::string name, void (C::*setter)(V), std::int64_t min,
                             std::int64_t max) {
  return {std::move(name), IntegerSetter{min, max, [setter](TComponent& c, std::int64_t v) {
                                           (static_cast<C&>(c).*setter)(static_cast<V>(v));
                                         }}};
}

template <class C, class V>
PropertyInfo IntegerProperty(std::string name, void (C::*setter)(V)) {
  return IntegerProperty(std::move(name), setter, std::numeric_limits<V>::min(),
                         std::numeric_limits<V>::max());
}

template <class C>
PropertyInfo BooleanProperty(std::string name, void (C::*setter)(bool)) {
  return {std::move(name),
          BooleanSetter{[setter](TComponent& c, bool v) { (static_cast<C&>(c).*setter)(v); }}};
}

template <class C>
PropertyInfo StringProperty(std::string name, void (C::*setter)(std::string)) {
  return {std::move(name), StringSetter{[setter](TComponent& c, std::string v) {
            (static_cast<C&>(c).*setter)(std::move(v));
          }}};
}

template <class C>
PropertyInfo StringListProperty(std::string name, void (C::*setter)(std::vector<std::string>)) {
  return {std::move(name), StringListSetter{[setter](TComponent& c, std::vector<std::string> v) {
            (static_cast<C&>(c).*setter)(std::move(v));
          }}};
}

template <class C>
PropertyInfo EventProperty(std::string name, void (C::*setter)(TNotifyEvent)) {
  return {std::move(name), EventSetter{[setter](TComponent& c, TNotifyEvent v) {
            (static_cast<C&>(c).*setter)(std::move(v));
          }}};
}

template <class Form, class T>
FieldInfo PublishedField(std::string name, DataMember<Form, T*> member) {
  return {std::move(name), &T::StaticClass(),
          [member](TComponent& self, TComponent& value) {
            static_cast<Form&>(self).*member = &static_cast<T&>(value);
          },
          [member](const TComponent& self) {
            return static_cast<const Form&>(self).*member != nullptr;
          }};
}

template <class Form>
MethodInfo PublishedMethod(std::string name, void (Form::*method)(TObject*)) {
  return {std::move(name), [method](TComponent& self, TObject* sender) {
            (static_cast<Form&>(self).*method)(sender);
          }};
}

}  // namespace toolkit
