/*
 * Parses XML into a tree of elements holding local names, attributes and text. ParseXml runs
 * Parser::Document, which handles the prolog and then descends through Element, one call per
 * nested element. The methods share pos_: each starts at the current position and leaves it after
 * what it consumed, so they must be called in the order of the grammar. Errors end in Fail, which
 * throws XmlError with the position reached. Prefixes are cut off without being resolved, so
 * elements from different namespaces look alike.
 */
#include "tools/rescheck/xml.h"

#include <cstdint>

#include "toolkit/text/text.h"

namespace rescheck {

namespace {

// Manifests nest five levels deep; the limit keeps the recursion's stack small.
constexpr int kMaxDepth = 100;

// The four characters XML treats as white space, independent of the locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Gives security for asmv3:security, and a name without a colon unchanged.
std::string LocalName(std::string_view name) {
  const auto colon = name.rfind(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  XmlDocument Document() {
    XmlDocument document;
    if (text_.starts_with("\xef\xbb\xbf")) pos_ = 3;
    // The white space test tells the declaration from a processing instruction whose name merely
    // begins with xml, which is left to SkipMisc.
    if (text_.substr(pos_).starts_with("<?xml") && pos_ + 5 < text_.size() &&
        IsSpace(text_[pos_ + 5])) {
      pos_ += 5;
      // The declaration's fields have attribute syntax, so a throwaway element collects them.
      XmlElement declaration;
      ReadAttributes(declaration);
      Expect("?>");
      if (const std::string* encoding = declaration.Attribute("encoding")) {
        document.encoding = *encoding;
      }
    }
    SkipMisc();
    if (!At("<")) Fail("no root element");
    document.root = Element(0);
    SkipMisc();
    if (pos_ != text_.size()) Fail("content after the root element");
    return document;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw XmlError("XML error at byte " + std::to_string(pos_) + ": " + message);
  }
  bool At(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
  void Expect(std::string_view s) {
    if (!At(s)) Fail("expected \"" + std::string(s) + "\"");
    pos_ += s.size();
  }
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  void SkipPast(std::string_view end, const char* what) {
    const auto found = text_.find(end, pos_);
    if (found == std::string_view::npos) Fail(std::string("unterminated ") + what);
    pos_ = found + end.size();
  }
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (At("<!--")) {
        SkipPast("-->", "comment");
      } else if (At("<?")) {
        SkipPast("?>", "processing instruction");
      } else {
        return;
      }
    }
  }

  std::string Name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) &&
           std::string_view("/>=<?\"'").find(text_[pos_]) == std::string_view::npos) {
      ++pos_;
    }
    if (pos_ == start) Fail("expected a name");
    return std::string(text_.substr(start, pos_ - start));
  }

  // Character data up to `end`, with its entities replaced.
  std::string CharacterData(char end) {
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != end) {
      // Text ends at '<' anyway, so this applies to quoted values. Running out of input is not an
      // error here; the caller notices the missing end.
      if (end != '<' && text_[pos_] == '<') Fail("'<' in an attribute value");
      if (text_[pos_] != '&') {
        out += text_[pos_++];
        continue;
      }
      const auto semicolon = text_.find(';', pos_);
      // Ten characters are enough for the highest code point, &#x10ffff; having its semicolon nine
      // after the ampersand.
      if (semicolon == std::string_view::npos || semicolon - pos_ > 10) Fail("bad entity");
      const std::string_view entity = text_.substr(pos_ + 1, semicolon - pos_ - 1);
      static const std::pair<std::string_view, char> kPredefined[] = {
          {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
      bool known = false;
      for (const auto& [entity_name, c] : kPredefined) {
        if (entity == entity_name) {
          out += c;
          known = true;
        }
      }
      if (!known) {
        const bool hex = entity.starts_with("#x");
        if (!entity.starts_with("#") || entity.size() < (hex ? 3u : 2u)) {
          Fail("unknown entity &" + std::string(entity) + ";");
        }
        std::uint32_t code = 0;
        for (char c : entity.substr(hex ? 2 : 1)) {
          const std::string_view digits = hex ? "0123456789abcdef" : "0123456789";
          // Setting bit 0x20 lowers A to F and leaves the digits 0 to 9 unchanged.
          const auto digit = digits.find(static_cast<char>(c | (hex ? 0x20 : 0)));
          if (digit == std::string_view::npos) Fail("bad character reference");
          code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
          // Tested after each digit, so the value cannot overflow however many digits follow.
          // &#x41; gives 4, then 4 * 16 + 1 = 65.
          if (code > 0x10ffff) Fail("bad character reference");
        }
        if (code == 0 || (code >= 0xd800 && code < 0xe000)) Fail("bad character reference");
        toolkit::AppendUtf8(out, code);
      }
      pos_ = semicolon + 1;
    }
    return out;
  }

  void ReadAttributes(XmlElement& element) {
    for (;;) {
      const std::size_t before = pos_;
      SkipSpace();
      if (pos_ >= text_.size()) Fail("unterminated tag");
      if (At("/") || At(">") || At("?")) return;
      // Nothing was skipped, so two attributes touch, as in a="1"b="2".
      if (pos_ == before) Fail("expected white space before an attribute");
      const std::string qualified = Name();
      SkipSpace();
      Expect("=");
      SkipSpace();
      if (!At("\"") && !At("'")) Fail("attribute value not quoted");
      const char quote = text_[pos_++];
      std::string value = CharacterData(quote);
      Expect(std::string_view(&quote, 1));
      // Namespace declarations only bind prefixes, which names here go without.
      if (qualified == "xmlns" || qualified.starts_with("xmlns:")) continue;
      std::string name = LocalName(qualified);
      // Compared without prefixes, so a:x and b:x on one element clash.
      if (element.Attribute(name) != nullptr) Fail("attribute " + name + " given twice");
      element.attributes.emplace_back(std::move(name), std::move(value));
    }
  }

  XmlElement Element(int depth) {
    // The root counts as 0, so 101 levels are accepted.
    if (depth > kMaxDepth) Fail("elements nested too deeply");
    Expect("<");
    XmlElement element;
    // Kept with its prefix because the end tag must repeat it exactly.
    const std::string qualified = Name();
    element.name = LocalName(qualified);
    ReadAttributes(element);
    if (At("/>")) {
      pos_ += 2;
      return element;
    }
    Expect(">");
    for (;;) {
      if (pos_ >= text_.size()) Fail("element " + qualified + " not closed");
      if (At("</")) {
        pos_ += 2;
        if (Name() != qualified) Fail("end tag does not match " + qualified);
        SkipSpace();
        Expect(">");
        return element;
      }
      // Longer openings are tested before shorter ones they begin with: comments and CDATA before
      // the general "<!", and that before a plain "<", which starts a child.
      if (At("<!--")) {
        SkipPast("-->", "comment");
      } else if (At("<![CDATA[")) {
        const std::size_t start = pos_ + 9;
        SkipPast("]]>", "CDATA section");
        // Copied as it stands, without replacing entities; the 3 is the length of the terminator
        // that SkipPast stepped over.
        element.text += text_.substr(start, pos_ - 3 - start);
      } else if (At("<?")) {
        SkipPast("?>", "processing instruction");
      } else if (At("<!")) {
        Fail("declarations are not supported");
      } else if (At("<")) {
        element.children.push_back(Element(depth + 1));
      } else {
        // Text before, between and after children is joined into one string.
        element.text += CharacterData('<');
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// Null means absent, which differs from a pointer to an empty value. The pointer leads into this
// element.
const std::string* XmlElement::Attribute(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return &value;
  }
  return nullptr;
}

// The first match in document order, or null; further children of that name are not seen.
const XmlElement* XmlElement::Child(std::string_view child) const {
  for (const XmlElement& element : children) {
    if (element.name == child) return &element;
  }
  return nullptr;
}

XmlDocument ParseXml(std::string_view text) { return Parser(text).Document(); }

}  // namespace rescheck
