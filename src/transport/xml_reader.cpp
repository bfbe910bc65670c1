/*
 * Reads a strict subset of XML into a tree of elements with names, attributes and text. One Reader
 * walks the text from front to back: ReadElement takes a tag, ReadAttributes its attributes and
 * ReadContent its inside, which calls ReadElement again for each child. They share position_,
 * which stands at the next unread byte, and return false after storing a reason in error_, so a
 * failure anywhere ends the whole read. Namespace prefixes are dropped, and document types are
 * refused.
 */
#include "transport/xml_reader.h"

#include <cstdint>

#include "mime/text_helpers.h"

namespace tw {
namespace {

std::string LocalName(const std::string& name) {
  std::string::size_type colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Works on bytes: each byte of a multi-byte UTF-8 character is 0x80 or above, so such letters pass
// without being decoded.
bool IsNameCharacter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Expects a code the caller has checked: no surrogate, at most 0x10FFFF. The lead byte tells the
// length and each further byte carries six bits, so 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Reader {
 public:
  Reader(std::string_view text, const XmlLimits& limits) : text_(text), limits_(limits) {}

  XmlDocument Read() {
    XmlDocument document;
    // The steps run in this order and stop at the first failure. If all succeed but text remains,
    // error_ is empty and the general message is used. After a failure the root may hold the
    // elements read so far, so callers must look at `read` first.
    if (!SkipProlog() || !ReadElement(document.root, 1) || !SkipMisc() || position_ != text_.size()) {
      document.error = error_.empty() ? "The XML does not end after its root element." : error_;
      return document;
    }
    document.read = true;
    return document;
  }

 private:
  bool Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  bool AtEnd() const { return position_ >= text_.size(); }
  bool LooksAt(std::string_view what) const { return text_.substr(position_, what.size()) == what; }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(text_[position_])) ++position_;
  }
  // Moves past the next `end`; false when the text ends first.
  bool SkipPast(std::string_view end) {
    std::string_view::size_type found = text_.find(end, position_);
    if (found == std::string_view::npos) return Fail("The XML ends inside a comment or declaration.");
    position_ = found + end.size();
    return true;
  }

  // Comments and processing instructions, which say nothing to this reader.
  bool SkipMisc() {
    for (;;) {
      SkipSpace();
      if (LooksAt("<!--")) {
        if (!SkipPast("-->")) return false;
      } else if (LooksAt("<?")) {
        if (!SkipPast("?>")) return false;
      } else {
        return true;
      }
    }
  }

  bool SkipProlog() {
    if (LooksAt("\xEF\xBB\xBF")) position_ += 3;
    if (!SkipMisc()) return false;
    // Without a document type no entity can be declared, which is why ReadReference needs just the
    // five built-in names and numbers.
    if (LooksAt("<!")) return Fail("The XML declares a document type; such files are not read.");
    return true;
  }

  std::string ReadName() {
    std::string::size_type start = position_;
    while (!AtEnd() && IsNameCharacter(text_[position_])) ++position_;
    return std::string(text_.substr(start, position_ - start));
  }

  // Text up to `end` (not included) with its references replaced.
  bool ReadCharacterData(char end, std::string& out) {
    // Stops before `end` or where the text ends and returns true for both; the caller finds out
    // which. It appends to `out`, so an element's text split by children is joined into one
    // string.
    while (!AtEnd() && text_[position_] != end) {
      char c = text_[position_];
      if (c == '<' && end != '<') return Fail("An attribute value holds a '<'.");
      if (c == '&') {
        if (!ReadReference(out)) return false;
      } else {
        out += c;
        ++position_;
      }
    }
    return true;
  }

  bool ReadReference(std::string& out) {
    std::string_view::size_type semicolon = text_.find(';', position_);
    // At most 11 characters may stand between '&' and ';', so a stray '&' is reported instead of
    // swallowing the text up to a distant semicolon.
    if (semicolon == std::string_view::npos || semicolon - position_ > 12)
      return Fail("The XML holds an '&' that starts no reference.");
    std::string name(text_.substr(position_ + 1, semicolon - position_ - 1));
    position_ = semicolon + 1;
    static const std::pair<const char*, char> kPredefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, character] : kPredefined) {
      if (name == entity) {
        out += character;
        return true;
      }
    }
    if (name.size() < 2 || name[0] != '#') return Fail("The XML uses the entity '" + name + "', which is not read.");
    bool hex = name[1] == 'x' || name[1] == 'X';
    // For "&#xE9;" the name is "#xE9": hexadecimal, digits "E9", code 233, written as the bytes C3
    // A9.
    std::string digits = name.substr(hex ? 2 : 1);
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // Seven digits, leading zeros counted, fit an unsigned long in either base, and each digit is
    // checked, so stoul below cannot throw.
    if (digits.empty() || digits.size() > 7 || digits.find_first_not_of(allowed) != std::string::npos)
      return Fail("The XML holds a character reference that is not a number.");
    unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return Fail("The XML refers to a character that does not exist.");
    AppendUtf8(out, static_cast<uint32_t>(code));
    return true;
  }

  bool ReadAttributes(XmlElement& element, bool& empty_element) {
    for (;;) {
      SkipSpace();
      if (AtEnd()) return Fail("The XML ends inside a tag.");
      if (LooksAt("/>")) {
        position_ += 2;
        empty_element = true;
        return true;
      }
      if (text_[position_] == '>') {
        ++position_;
        return true;
      }
      std::string name = ReadName();
      if (name.empty()) return Fail("The XML holds a tag that cannot be read.");
      SkipSpace();
      if (AtEnd() || text_[position_] != '=') return Fail("The attribute " + name + " has no value.");
      ++position_;
      SkipSpace();
      if (AtEnd() || (text_[position_] != '"' && text_[position_] != '\''))
        return Fail("The attribute " + name + " has no quoted value.");
      // The value ends at the same kind of quote, so the other kind may stand inside it.
      char quote = text_[position_++];
      std::string value;
      if (!ReadCharacterData(quote, value)) return false;
      if (AtEnd()) return Fail("The XML ends inside an attribute value.");
      ++position_;
      element.attributes.emplace_back(LocalName(name), value);
    }
  }

  bool ReadContent(XmlElement& element, int depth) {
    for (;;) {
      if (AtEnd()) return Fail("The element " + element.name + " is not closed.");
      if (LooksAt("</")) {
        position_ += 2;
        std::string name = ReadName();
        SkipSpace();
        // Prefixes are ignored here too: the local names alone must agree.
        if (LocalName(name) != element.name || AtEnd() || text_[position_] != '>')
          return Fail("The element " + element.name + " is closed by another name.");
        ++position_;
        return true;
      }
      // Comment and CDATA marks are tested before the bare declaration mark, which they also begin
      // with; in another order both would be refused.
      if (LooksAt("<!--")) {
        if (!SkipPast("-->")) return false;
      } else if (LooksAt("<![CDATA[")) {
        std::string_view::size_type end = text_.find("]]>", position_);
        if (end == std::string_view::npos) return Fail("The XML ends inside a CDATA section.");
        // The opening mark is 9 characters long. For a section at 0 holding "a&b" the closing mark
        // is found at 12, so 12 - 0 - 9 = 3 characters are copied as they stand, with no reference
        // replaced.
        element.text.append(text_.substr(position_ + 9, end - position_ - 9));
        position_ = end + 3;
      } else if (LooksAt("<?")) {
        if (!SkipPast("?>")) return false;
      } else if (LooksAt("<!")) {
        return Fail("The XML holds a declaration inside an element.");
      } else if (text_[position_] == '<') {
        // The child stays the last entry while it is read, as its own children go into its own
        // list, so the reference handed down stays valid.
        element.children.emplace_back();
        if (!ReadElement(element.children.back(), depth + 1)) return false;
      } else if (!ReadCharacterData('<', element.text)) {
        return false;
      }
    }
  }

  bool ReadElement(XmlElement& element, int depth) {
    // The root has depth 1. Reading recurses for each level, so this limit bounds the call stack;
    // elements_ counts over the whole document, the root included.
    if (depth > limits_.max_depth) return Fail("The XML is nested too deeply.");
    if (++elements_ > limits_.max_elements) return Fail("The XML holds too many elements.");
    if (AtEnd() || text_[position_] != '<') return Fail("The XML holds no element where one is expected.");
    ++position_;
    std::string name = ReadName();
    if (name.empty()) return Fail("The XML holds a tag that cannot be read.");
    element.name = LocalName(name);
    bool empty_element = false;
    if (!ReadAttributes(element, empty_element)) return false;
    return empty_element || ReadContent(element, depth);
  }

  std::string_view text_;
  XmlLimits limits_;
  std::string_view::size_type position_ = 0;
  int elements_ = 0;
  std::string error_;
};

}  // namespace

// Names match exactly and without prefix. A missing attribute and an empty value both give "", and
// of duplicates the first wins.
std::string XmlElement::Attribute(const std::string& attribute) const {
  for (const auto& [name, value] : attributes) {
    if (name == attribute) return value;
  }
  return "";
}

// Looks at direct children and takes the first match. The pointer leads into this element's own
// list, so it must not be used once that list changes or is gone.
const XmlElement* XmlElement::Child(const std::string& child) const {
  for (const XmlElement& element : children) {
    if (element.name == child) return &element;
  }
  return nullptr;
}

std::vector<const XmlElement*> XmlElement::Children(const std::string& child) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& element : children) {
    if (element.name == child) found.push_back(&element);
  }
  return found;
}

// Takes the child's own text, not that of elements inside it; a missing child and a blank one look
// the same.
std::string XmlElement::ChildText(const std::string& child) const {
  const XmlElement* element = Child(child);
  return element ? Trim(element->text) : "";
}

XmlDocument ReadXml(std::string_view text, const XmlLimits& limits) { return Reader(text, limits).Read(); }

}  // namespace tw
