#pragma once
// XML values: a parsed document, or an element inside one. Elements share their document, so a
// child read from a parsed file stays valid as long as anyone holds it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flash/Object.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace flash {

// The most attributes an element may carry: far more than any real document's, far fewer than a
// hostile one's tens of thousands.
inline constexpr size_t kMaxXmlAttributes = 256;

class XML : public Object {
  FLASH_CLASS("XML")

 public:
  // A document from its markup; its root element is this value. No DTD is read and no entity
  // other than the five predefined ones is expanded. Markup that is not well-formed throws the
  // runtime's TypeError 1090 with the parser's reason and offset (or the attribute an element carries
  // twice, or the element with more than kMaxXmlAttributes), or 1088 for anything but one root
  // element; blank text gives an empty value with no name, text or children.
  static std::shared_ptr<XML> parse(std::string_view markup);
  // A new element with no content, the root of a document of its own.
  static std::shared_ptr<XML> element(std::string_view name);

  XML(std::shared_ptr<pugi::xml_document> document, const void* node);  // for the class itself
  ~XML() override;

  std::string name() const;
  // The concatenated text of this element's text children (the empty text for none).
  std::string text() const;
  // The text of the first direct child element of that name; the empty text when there is none.
  std::string childText(std::string_view name) const;
  // The direct child elements of that name (every child element for an empty name), in order.
  std::vector<std::shared_ptr<XML>> children(std::string_view name = {}) const;
  std::string attribute(std::string_view name) const;

  std::shared_ptr<XML> appendChild(std::string_view name);
  void setAttribute(std::string_view name, std::string_view value);
  // Replaces this element's content with one text.
  void setText(std::string_view text);

  // A deep copy of this element as the root of a document of its own.
  std::shared_ptr<XML> copy() const;
  // The element's markup, indented two spaces a level, without a declaration.
  std::string toXMLString() const;
  // The text of an element with simple content (no child elements); otherwise its markup.
  std::string toString() const override;

 private:
  pugi::xml_node node() const;

  std::shared_ptr<pugi::xml_document> document_;
  const void* node_;  // the pugi node's internal handle
};

}  // namespace flash
