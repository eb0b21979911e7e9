#include "flash/XML.h"

#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "flash/errors/Error.h"

namespace flash {
namespace {

std::shared_ptr<XML> wrap(const std::shared_ptr<pugi::xml_document>& document, pugi::xml_node node) {
  return std::make_shared<XML>(document, node.internal_object());
}

bool hasChildElements(pugi::xml_node node) {
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element) return true;
  return false;
}

std::string textOf(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return text;
}

// What is wrong with the attributes of an element of the tree, if anything: more of them than
// kMaxXmlAttributes, or one carried twice. The count comes first, so that a storm of attributes costs a
// walk over them and no more.
std::optional<std::string> attributeFault(pugi::xml_node root) {
  std::optional<std::string> found;
  struct Walker : pugi::xml_tree_walker {
    std::optional<std::string>* found;
    std::unordered_set<std::string_view> seen;  // one element's names: a look-up each, not a pass
    bool for_each(pugi::xml_node& node) override {
      size_t count = 0;
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (++count > kMaxXmlAttributes) {
          *found = "element '" + std::string(node.name()) + "' has more than " + std::to_string(kMaxXmlAttributes) +
                   " attributes";
          return false;
        }
      }
      seen.clear();
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (!seen.insert(a.name()).second) {
          *found = "attribute '" + std::string(a.name()) + "' given twice";
          return false;
        }
      }
      return true;
    }
  } walker;
  walker.found = &found;
  pugi::xml_node holder = root;
  walker.for_each(holder);
  if (!found) root.traverse(walker);
  return found;
}

}  // namespace

XML::XML(std::shared_ptr<pugi::xml_document> document, const void* node)
    : document_(std::move(document)), node_(node) {}

XML::~XML() = default;

pugi::xml_node XML::node() const {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(node_)));
}

std::shared_ptr<XML> XML::parse(std::string_view markup) {
  auto document = std::make_shared<pugi::xml_document>();
  // The default options expand only the predefined entities and the character references, and
  // skip a document type declaration without reading it. Parsed as a fragment, so that what
  // stands beside the root element can be checked: the parser would otherwise drop it.
  const pugi::xml_parse_result result = document->load_buffer(
      markup.data(), markup.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
  if (!result) {
    throw errors::TypeError("Error #1090: XML parser failure: " + std::string(result.description()) + " at offset " +
                                std::to_string(result.offset) + ".",
                            1090);
  }
  size_t elements = 0, texts = 0;
  for (pugi::xml_node node : document->children()) {
    elements += node.type() == pugi::node_element;
    texts += node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
  }
  // Blank text is an empty value, as the runtime reads it, not an error.
  if (elements == 0 && texts == 0) return wrap(document, pugi::xml_node());
  if (elements != 1 || texts != 0) {
    throw errors::TypeError("Error #1088: The markup in the document following the root element must be well-formed.",
                            1088);
  }
  if (const auto fault = attributeFault(document->document_element()))
    throw errors::TypeError("Error #1090: XML parser failure: " + *fault + ".", 1090);
  return wrap(document, document->document_element());
}

std::shared_ptr<XML> XML::element(std::string_view name) {
  auto document = std::make_shared<pugi::xml_document>();
  pugi::xml_node root = document->append_child(std::string(name).c_str());
  return wrap(document, root);
}

std::string XML::name() const { return node().name(); }

std::string XML::text() const { return textOf(node()); }

std::string XML::childText(std::string_view name) const { return textOf(node().child(std::string(name).c_str())); }

std::vector<std::shared_ptr<XML>> XML::children(std::string_view name) const {
  std::vector<std::shared_ptr<XML>> found;
  for (pugi::xml_node child : node().children()) {
    if (child.type() == pugi::node_element && (name.empty() || name == child.name()))
      found.push_back(wrap(document_, child));
  }
  return found;
}

std::string XML::attribute(std::string_view name) const { return node().attribute(std::string(name).c_str()).value(); }

std::shared_ptr<XML> XML::appendChild(std::string_view name) {
  return wrap(document_, node().append_child(std::string(name).c_str()));
}

void XML::setAttribute(std::string_view name, std::string_view value) {
  const std::string key(name);
  pugi::xml_attribute attribute = node().attribute(key.c_str());
  if (!attribute) attribute = node().append_attribute(key.c_str());
  attribute.set_value(std::string(value).c_str());
}

void XML::setText(std::string_view text) {
  pugi::xml_node element = node();
  while (element.first_child()) element.remove_child(element.first_child());
  element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

std::shared_ptr<XML> XML::copy() const {
  auto document = std::make_shared<pugi::xml_document>();
  return wrap(document, document->append_copy(node()));
}

std::string XML::toXMLString() const {
  std::ostringstream out;
  node().print(out, "  ", pugi::format_indent);
  std::string markup = out.str();
  while (!markup.empty() && markup.back() == '\n') markup.pop_back();
  return markup;
}

std::string XML::toString() const { return hasChildElements(node()) ? toXMLString() : text(); }

}  // namespace flash
