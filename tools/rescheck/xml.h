#pragma once

// Just enough XML for application manifests: elements, attributes, text, comments, CDATA and
// the predefined and numeric entities. Names are kept without their namespace prefix, which is
// how Windows matches manifest elements too. No DTDs.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rescheck {

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // The character data directly inside, of all its pieces.
  std::vector<XmlElement> children;

  // The attribute's value, or null when there is none.
  const std::string* Attribute(std::string_view attribute) const;
  // The first child of that name, or null.
  const XmlElement* Child(std::string_view child) const;
};

struct XmlDocument {
  std::string encoding;  // As the XML declaration gives it; empty without one.
  XmlElement root;
};

// Throws XmlError, with the byte offset, for anything it cannot read.
XmlDocument ParseXml(std::string_view text);

}  // namespace rescheck
