/*
 * Answers the layout reader's questions about a class by walking the parent chain from the class
 * itself upwards. The three lookups share FindIn, which differs only in the table it is given.
 */
#include "toolkit/class_info.h"

#include "toolkit/text/text.h"

namespace toolkit {

namespace {

template <class Entry>
const Entry* FindIn(const ClassInfo* info, DataMember<ClassInfo, std::vector<Entry>> table,
                    std::string_view name) {
  for (; info != nullptr; info = info->parent) {
    for (const Entry& entry : info->*table) {
      // The nearest class wins, so a derived entry hides an inherited one of the same name. The
      // pointer refers into the table's vector and dangles if that vector reallocates.
      if (SameIdentifier(entry.name, name)) return &entry;
    }
  }
  return nullptr;
}

}  // namespace

const PropertyInfo* ClassInfo::FindProperty(std::string_view property) const {
  return FindIn(this, &ClassInfo::properties, property);
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
  return FindIn(this, &ClassInfo::fields, field);
}

const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
  return FindIn(this, &ClassInfo::methods, method);
}

bool ClassInfo::InheritsFrom(const ClassInfo& ancestor) const {
  for (const ClassInfo* info = this; info != nullptr; info = info->parent) {
    // Compares addresses, not names; a class counts as inheriting from itself.
    if (info == &ancestor) return true;
  }
  return false;
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
  std::vector<const FieldInfo*> all;
  for (const ClassInfo* info = this; info != nullptr; info = info->parent) {
    for (const FieldInfo& field : info->fields) all.push_back(&field);
  }
  return all;
}

}  // namespace toolkit
