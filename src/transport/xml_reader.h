// A small reader for the plain XML of settings files fetched from the
// network (the autoconfig files of mail domains): elements, attributes, text,
// comments, CDATA and the five predefined entities and character references.
// It never fetches or expands anything else: a document that declares a
// document type (where entities would be defined) is refused, as is any
// other entity, and the nesting depth and the number of elements are
// capped, so hostile input costs a clear error and nothing more.
// Element and attribute names are given without their namespace prefix.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the element's own text, its children's left out
  std::vector<XmlElement> children;

  // "" when absent.
  std::string Attribute(const std::string& attribute) const;
  // The first child of that name, or nullptr.
  const XmlElement* Child(const std::string& child) const;
  // Every child of that name, in document order.
  std::vector<const XmlElement*> Children(const std::string& child) const;
  // The trimmed text of the first child of that name; "" when absent.
  std::string ChildText(const std::string& child) const;
};

struct XmlLimits {
  int max_depth = 32;
  int max_elements = 10000;
};

struct XmlDocument {
  bool read = false;
  XmlElement root;
  std::string error;  // why the text was not read
};

XmlDocument ReadXml(std::string_view text, const XmlLimits& limits = {});

}  // namespace tw
