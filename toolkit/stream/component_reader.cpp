/*
 * Walks a binary component stream once, front to back, and applies it to a root component that the
 * caller already has. Read() takes the signature, the root's record and properties, then one
 * record for each child; the ClassInfo tables decide what the class, property, field and method
 * names in the stream refer to. The methods share one cursor, so each has to consume exactly its
 * own bytes before the next one runs. Setters are called through ApplyAt, which gives their errors
 * a stream offset. Loaded() is called only after the whole stream has been accepted.
 */
#include "toolkit/stream/component_reader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "toolkit/class_info.h"
#include "toolkit/exception.h"
#include "toolkit/stream/stream_cursor.h"
#include "toolkit/stream/stream_format.h"
#include "toolkit/text/text.h"

namespace toolkit {
namespace {

// The start of a component's record; `offset` is where its first byte lies, prefix included, so
// that later errors about the component can point there.
struct RecordHeader {
  std::size_t offset;
  std::string class_name;
  std::string name;
};

// Merges the call operators of several lambdas into one overload set, so that std::visit picks the
// lambda by the type of setter a property holds. A setter type that no lambda accepts does not
// compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Spelled out for compilers without class template argument deduction for aggregates (clang
// before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Good for one Read(): the cursor ends at the end of the stream and loading_ stays filled. It
// views the stream's bytes and refers to the root without owning either, so both must outlive it.
class ComponentReader {
 public:
  ComponentReader(std::span<const std::uint8_t> stream, TComponent& root)
      : cursor_(stream), root_(root) {}

  void Read() {
    ReadSignature();
    RecordHeader header = ReadHeader();
    // Class names match without regard to ASCII case, so "TMAINFORM" in the stream fits a root
    // class TMainForm.
    if (!SameIdentifier(header.class_name, root_.ClassType().name)) {
      cursor_.FailAt(header.offset, "the stream describes a " + header.class_name + ", not a " +
                                        root_.ClassType().name);
    }
    ApplyAt(header.offset, [&] { root_.SetName(header.name); });
    // Loading begins before the first property is set, for the root here and for each child in
    // ReadChild.
    Begin(root_);
    ReadProperties(root_);
    while (cursor_.PeekByte("the children of " + header.name) != 0) ReadChild();
    // The loop stopped at a zero byte without consuming it; this read takes it, so that AtEnd()
    // can tell whether anything follows.
    cursor_.ReadByte("the end of the children");
    if (!cursor_.AtEnd()) cursor_.Fail("unexpected data after the root component");
    // Checked before any Loaded() call, so those calls find every published field of the root set.
    CheckFieldsAssigned();
    // In the order of Begin(): the root first, then the children as the stream lists them. An
    // error anywhere earlier means that no component gets this call.
    for (TComponent* component : loading_) component->Loaded();
  }

 private:
  void ReadSignature() {
    for (char expected : kStreamSignature) {
      // Testing for the end first makes a stream shorter than the signature fail with the
      // signature message, not with the cursor's message about missing bytes.
      if (cursor_.AtEnd() ||
          cursor_.ReadByte("the signature") != static_cast<std::uint8_t>(expected)) {
        cursor_.FailAt(0, "not a component stream (the signature TPF0 is missing)");
      }
    }
  }

  // Reads the optional prefix, the class name and the component name. The first byte is only
  // peeked at, because without a prefix it is already the length of the class name: 0x07 starts a
  // seven-byte name, while 0xF2 is a prefix with flags 0x02, followed by a child position.
  RecordHeader ReadHeader() {
    RecordHeader header{cursor_.Offset(), {}, {}};
    std::uint8_t first = cursor_.PeekByte("a component");
    if ((first & kRecordPrefix) == kRecordPrefix) {
      cursor_.ReadByte("the component prefix");
      std::uint8_t flags = first & static_cast<std::uint8_t>(~kRecordPrefix);
      if ((flags & (kFlagInherited | kFlagInline)) != 0) {
        cursor_.FailAt(header.offset, "inherited and inline components are not supported");
      }
      // Refused because an unknown flag might add data to the record, and everything after it
      // would then be read from the wrong place.
      if ((flags & ~kFlagChildPosition) != 0) {
        cursor_.FailAt(header.offset, "unknown component flags");
      }
      // The position among the parent's children only matters to visual inheritance.
      if ((flags & kFlagChildPosition) != 0) ReadInteger("the child position");
    }
    header.class_name = cursor_.ReadShortString("a class name");
    header.name = cursor_.ReadShortString("a component name");
    if (header.class_name.empty()) cursor_.FailAt(header.offset, "a component without a class");
    return header;
  }

  // Creates one child and completes it before the next record is read. The order matters: it is
  // named, inserted into the root and placed on it before its properties are set, and its field is
  // assigned last.
  void ReadChild() {
    RecordHeader header = ReadHeader();
    const ClassInfo* info = FindClass(header.class_name);
    // A registered class may have no creator; the stream cannot make an instance of it.
    if (info == nullptr || !info->create) {
      cursor_.FailAt(header.offset, "unknown class " + header.class_name);
    }
    std::unique_ptr<TComponent> created = info->create();
    TComponent* child = nullptr;
    ApplyAt(header.offset, [&] {
      created->SetName(header.name);
      // The unique_ptr is given away here, so from now on the child is reached through the
      // reference that InsertComponent returns.
      child = &root_.InsertComponent(std::move(created));
    });
    ApplyAt(header.offset, [&] { child->PlaceOn(root_); });
    Begin(*child);
    ReadProperties(*child);
    // Only the root may have children, so a child's own list must be empty: just its zero byte.
    if (cursor_.PeekByte("the children of " + header.name) != 0) {
      cursor_.Fail("a " + header.class_name + " cannot hold other components");
    }
    cursor_.ReadByte("the end of the children");
    AssignField(*child, header);
  }

  // Connects a child to the root's published field of the same name. The type is checked first,
  // since assign() receives only a TComponent; a child of a class derived from the field's type is
  // accepted.
  void AssignField(TComponent& child, const RecordHeader& header) {
    // A component without a name needs no field; it belongs to the root all the same.
    if (header.name.empty()) return;
    const ClassInfo& form_class = root_.ClassType();
    const FieldInfo* field = form_class.FindField(header.name);
    if (field == nullptr) {
      cursor_.FailAt(header.offset, form_class.name + " has no published field " + header.name);
    }
    if (!child.ClassType().InheritsFrom(*field->type)) {
      cursor_.FailAt(header.offset, "field " + form_class.name + "." + field->name + " is a " +
                                        field->type->name + ", the stream makes it a " +
                                        child.ClassType().name);
    }
    field->assign(root_, child);
  }

  void CheckFieldsAssigned() {
    for (const FieldInfo* field : root_.ClassType().AllFields()) {
      if (!field->assigned(root_)) {
        cursor_.Fail("field " + root_.ClassType().name + "." + field->name +
                     " is not set: the stream has no component of that name");
      }
    }
  }

  // Reads name and value pairs up to the zero byte that ends them. That byte cannot be mistaken
  // for a property, as it would be the length of an empty name.
  void ReadProperties(TComponent& component) {
    while (true) {
      std::size_t offset = cursor_.Offset();
      if (cursor_.PeekByte("a property name") == 0) {
        cursor_.ReadByte("the end of the properties");
        return;
      }
      std::string name = cursor_.ReadShortString("a property name");
      const PropertyInfo* property = component.ClassType().FindProperty(name);
      if (property == nullptr) {
        cursor_.FailAt(offset, "unknown property " + component.ClassType().name + "." + name);
      }
      // Uses the declared spelling of the property, which may differ in case from the stream's,
      // for the messages about its value.
      std::string qualified = component.ClassType().name + "." + property->name;
      std::visit(Overloaded{
                     [&](const IntegerSetter& s) { ReadInteger(component, qualified, s); },
                     [&](const BooleanSetter& s) { ReadBoolean(component, qualified, s); },
                     [&](const StringSetter& s) {
                       std::string value = ReadString(qualified);
                       ApplyAt(offset, [&] { s.set(component, std::move(value)); });
                     },
                     [&](const StringListSetter& s) { ReadStringList(component, qualified, s); },
                     [&](const EventSetter& s) { ReadEvent(component, qualified, s); },
                 },
                 property->setter);
    }
  }

  [[noreturn]] void WrongType(std::size_t offset, std::uint8_t type, const std::string& property,
                              std::string_view expected) {
    // The bound is one past kQWord (0x16), the last type that has a name; 0x17 is reported as "an
    // unknown value type 23".
    std::string found = type < 0x17 ? std::string(ValueTypeName(type))
                                    : "an unknown value type " + std::to_string(type);
    cursor_.FailAt(offset,
                   property + " expects " + std::string(expected) + ", the stream holds " + found);
  }

  // Accepts an integer of any stored width, whatever the property's own range is. The value is
  // sign-extended, so an Int8 byte 0xFF gives -1.
  std::int64_t ReadInteger(const std::string& property) {
    std::size_t offset = cursor_.Offset();
    std::uint8_t type = cursor_.ReadByte("a value type");
    switch (static_cast<ValueType>(type)) {
      case ValueType::kInt8:
        return cursor_.ReadSigned(1, "an Int8 value");
      case ValueType::kInt16:
        return cursor_.ReadSigned(2, "an Int16 value");
      case ValueType::kInt32:
        return cursor_.ReadSigned(4, "an Int32 value");
      case ValueType::kInt64:
        return cursor_.ReadSigned(8, "an Int64 value");
      default:
        WrongType(offset, type, property, "an integer");
    }
  }

  void ReadInteger(TComponent& component, const std::string& property, const IntegerSetter& s) {
    std::size_t offset = cursor_.Offset();
    std::int64_t value = ReadInteger(property);
    // Both bounds are allowed values. The test is made on the full 64 bits, before the setter sees
    // the value.
    if (value < s.min || value > s.max) {
      cursor_.FailAt(offset, "value " + std::to_string(value) + " of " + property +
                                 " is out of range (" + std::to_string(s.min) + " to " +
                                 std::to_string(s.max) + ")");
    }
    ApplyAt(offset, [&] { s.set(component, value); });
  }

  // A boolean has no payload: the type byte itself is the value.
  void ReadBoolean(TComponent& component, const std::string& property, const BooleanSetter& s) {
    std::size_t offset = cursor_.Offset();
    std::uint8_t type = cursor_.ReadByte("a value type");
    if (type != static_cast<std::uint8_t>(ValueType::kFalse) &&
        type != static_cast<std::uint8_t>(ValueType::kTrue)) {
      WrongType(offset, type, property, "True or False");
    }
    ApplyAt(offset, [&] { s.set(component, type == static_cast<std::uint8_t>(ValueType::kTrue)); });
  }

  std::string ReadString(const std::string& property) {
    std::size_t offset = cursor_.Offset();
    std::uint8_t type = cursor_.ReadByte("a value type");
    return ReadStringPayload(offset, type, property);
  }

  // Takes the type byte already read, because a list has to look at it first to find its end. Byte
  // strings keep their bytes unchanged; the two wide kinds are converted to UTF-8.
  std::string ReadStringPayload(std::size_t offset, std::uint8_t type,
                                const std::string& property) {
    switch (static_cast<ValueType>(type)) {
      case ValueType::kString:
        return cursor_.ReadShortString("a String value");
      case ValueType::kLString:
        return cursor_.ReadLongString("an LString value");
      case ValueType::kUtf8String:
        return cursor_.ReadLongString("a UTF8String value");
      case ValueType::kWString:
        return cursor_.ReadWideString("a WString value");
      case ValueType::kUString:
        return cursor_.ReadWideString("a UString value");
      default:
        WrongType(offset, type, property, "a string");
    }
  }

  // Items follow the list byte, each with its own type byte, until a null byte. The bytes 01 06 02
  // 'a' 'b' 00 give one item, "ab"; 01 00 gives an empty list, which is still passed to the
  // setter.
  void ReadStringList(TComponent& component, const std::string& property,
                      const StringListSetter& s) {
    std::size_t offset = cursor_.Offset();
    std::uint8_t type = cursor_.ReadByte("a value type");
    if (type != static_cast<std::uint8_t>(ValueType::kList)) {
      WrongType(offset, type, property, "a list of strings");
    }
    std::vector<std::string> items;
    while (true) {
      std::size_t item_offset = cursor_.Offset();
      std::uint8_t item_type = cursor_.ReadByte("a list item");
      if (item_type == static_cast<std::uint8_t>(ValueType::kNull)) break;
      items.push_back(ReadStringPayload(item_offset, item_type, property));
    }
    ApplyAt(offset, [&] { s.set(component, std::move(items)); });
  }

  // Methods are looked up on the root's class, even when the event belongs to a child. Nil passes
  // on a default-constructed handler.
  void ReadEvent(TComponent& component, const std::string& property, const EventSetter& s) {
    std::size_t offset = cursor_.Offset();
    std::uint8_t type = cursor_.ReadByte("a value type");
    TNotifyEvent handler;
    if (type == static_cast<std::uint8_t>(ValueType::kIdent)) {
      std::string method_name = cursor_.ReadShortString("a method name");
      const MethodInfo* method = root_.ClassType().FindMethod(method_name);
      if (method == nullptr) {
        cursor_.FailAt(offset, root_.ClassType().name + " has no published method " + method_name +
                                   " for " + property);
      }
      // The handler outlives this reader, so it captures the root itself and not `this`. The root
      // and the method's entry must exist for as long as the handler can be called.
      TComponent& root = root_;
      handler = [method, &root](TObject* sender) { method->call(root, sender); };
    } else if (type != static_cast<std::uint8_t>(ValueType::kNil)) {
      WrongType(offset, type, property, "a method name");
    }
    ApplyAt(offset, [&] { s.set(component, std::move(handler)); });
  }

  void Begin(TComponent& component) {
    component.BeginLoading();
    loading_.push_back(&component);
  }

  // Applies what was read at `offset`; an error raised meanwhile is reported at that offset.
  template <class F>
  void ApplyAt(std::size_t offset, F&& apply) {
    try {
      apply();
    } catch (const StreamError&) {
      // Already carries its own offset, so it goes on unchanged instead of being wrapped in a
      // second message.
      throw;
    } catch (const Exception& error) {
      cursor_.FailAt(offset, error.what());
    }
  }

  StreamCursor cursor_;
  TComponent& root_;
  // Not owned; the components that have begun loading, in that order.
  std::vector<TComponent*> loading_;
};

}  // namespace

void ReadRootComponent(std::span<const std::uint8_t> stream, TComponent& root) {
  ComponentReader(stream, root).Read();
}

}  // namespace toolkit
