// XML values: parsing, reading, editing, copying and printing.

#include "flash/XML.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flash/errors/Error.h"

namespace {

using flash::XML;

// Covers what the reading tests need: a declaration and a comment before the root, a repeated name
// with another element in between, an element without content, and line breaks with indentation
// between the children.
const char* const kSetup = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- the game's settings -->
<setup lang="en">
  <version>1.2</version>
  <item id="owl">Owl</item>
  <empty/>
  <item id="tree">Tree</item>
</setup>)";

// A missing attribute reads as empty text, so an element without an id shows up as its name and a
// bare colon, such as "version:".
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<XML>>& elements) {
  std::vector<std::string> names;
  for (const auto& element : elements) names.push_back(element->name() + ":" + element->attribute("id"));
  return names;
}

TEST(XMLTest, ReadsElementsTextAndAttributes) {
  auto setup = XML::parse(kSetup);
  EXPECT_EQ(setup->name(), "setup");
  EXPECT_EQ(setup->attribute("lang"), "en");
  EXPECT_EQ(setup->attribute("missing"), "");
  EXPECT_EQ(setup->childText("version"), "1.2");
  EXPECT_EQ(setup->childText("item"), "Owl") << "the first of that name";
  // The line breaks and indentation between the children do not count as text either.
  EXPECT_EQ(setup->text(), "") << "only child elements, no text of its own";
  EXPECT_EQ(namesOf(setup->children("item")), (std::vector<std::string>{"item:owl", "item:tree"}));
  EXPECT_EQ(namesOf(setup->children()), (std::vector<std::string>{"version:", "item:owl", "empty:", "item:tree"}));
  EXPECT_TRUE(setup->children("missing").empty());
}

// A missing child and an empty one give the same result, so code that must tell them apart has to
// look at children() instead.
TEST(XMLTest, ChildTextWithoutTextIsEmpty) {
  auto setup = XML::parse(kSetup);
  EXPECT_EQ(setup->childText("missing"), "");
  EXPECT_EQ(setup->childText("empty"), "");
  EXPECT_EQ(XML::parse("<a><b><c>deep</c></b></a>")->childText("b"), "") << "text of the child itself only";
}

// Numeric references work in decimal and hexadecimal: 65 is 'A' and hexadecimal 42 is 'B'. CDATA
// comes through literally, and text on both sides of a child element is joined without a gap.
TEST(XMLTest, TextReadsEntitiesAndCData) {
  EXPECT_EQ(XML::parse("<a>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;</a>")->text(), "<&>\"'AB");
  EXPECT_EQ(XML::parse("<a><![CDATA[<b>not markup</b>]]></a>")->text(), "<b>not markup</b>");
  EXPECT_EQ(XML::parse("<a>one<b/>two</a>")->text(), "onetwo");
}

// The document still parses, but the replacement text must not appear. What the text shows in its
// place is left open.
TEST(XMLTest, DeclaredEntitiesAreNotExpanded) {
  auto xml = XML::parse(R"(<!DOCTYPE a [<!ENTITY big "expanded">]><a>&big;</a>)");
  EXPECT_EQ(xml->name(), "a");
  EXPECT_EQ(xml->text().find("expanded"), std::string::npos);
}

// Blank input is not an error: it gives a value without a name on which every call used here works
// and returns something empty. Text that is not blank but has no element is refused with error
// 1088.
TEST(XMLTest, BlankTextIsAnEmptyValue) {
  for (const char* blank : {"", " \n\t\r "}) {
    auto xml = XML::parse(blank);
    EXPECT_EQ(xml->name(), "");
    EXPECT_EQ(xml->text(), "");
    EXPECT_EQ(xml->childText("version"), "");
    EXPECT_TRUE(xml->children().empty());
    EXPECT_EQ(xml->toXMLString(), "");
    EXPECT_EQ(xml->toString(), "");
  }
}

// Gives the error's id, or 0 when the markup parses. An exception of another type is not caught,
// so it fails the calling test.
int32_t parseError(std::string_view markup) {
  try {
    XML::parse(markup);
    return 0;
  } catch (const flash::errors::TypeError& error) {
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with its own id, as in "Error #1090: ".
    EXPECT_EQ(error.message.rfind("Error #" + std::to_string(error.errorID) + ": ", 0), 0u) << error.message;
    return error.errorID;
  }
}

// Covers tags left open, crossed or closed without a start, an unquoted attribute, a name starting
// with a digit, and repeated attributes on the root as well as on a child.
TEST(XMLTest, MalformedMarkupThrows1090) {
  for (const char* markup : {"<a>", "<a></b>", "<a><b></a></b>", "<a b=1/>", "<1a/>", "</a>", "<a b=\"1\" b=\"2\"/>",
                             "<a><b c=\"1\" c=\"1\"/></a>"})
    EXPECT_EQ(parseError(markup), 1090) << markup;
}

TEST(XMLTest, AnElementOfAsManyAttributesAsMayBeIsCheckedForRepeatsWholeAndOneMoreIsRefused) {
  // `count` attributes n0, n1, ... on the root and on a child; `repeat` gives the child's last one the
  // name of its first.
  auto withAttributes = [](size_t count, bool repeat) {
    std::string root, child;
    for (size_t i = 0; i < count; ++i) {
      root += " n" + std::to_string(i) + "=\"\"";
      // With a count of 3 and repeat set, the child gets n0, n1, n0. The two equal names lie as
      // far apart as they can, so a check that compares neighbours or stops early would miss them.
      child += " n" + std::to_string(repeat && i + 1 == count ? 0 : i) + "=\"\"";
    }
    return "<a" + root + "><b" + child + "/></a>";
  };
  EXPECT_EQ(parseError(withAttributes(flash::kMaxXmlAttributes, false)), 0);
  EXPECT_EQ(parseError(withAttributes(flash::kMaxXmlAttributes, true)), 1090);
  // One attribute over the limit gives the same error id as a repeat, although all its names
  // differ.
  EXPECT_EQ(parseError(withAttributes(flash::kMaxXmlAttributes + 1, false)), 1090);
  try {
    // Root and child are both over the limit here, and the message below names the root.
    XML::parse(withAttributes(28'000, false));
    ADD_FAILURE() << "a storm of attributes is refused";
  } catch (const flash::errors::TypeError& error) {
    EXPECT_EQ(error.message, "Error #1090: XML parser failure: element 'a' has more than 256 attributes.");
  }
}

// Text beside the root or in place of it has its own error id, 1088, apart from the 1090 of broken
// markup. A declaration, comments and white space around the root are allowed.
TEST(XMLTest, AnythingButOneRootElementIsMalformed) {
  for (const char* markup : {"<a/><b/>", "<a>x</a>trailing", "text<a/>", "just text", "<![CDATA[x]]>"})
    EXPECT_EQ(parseError(markup), 1088) << markup;
  EXPECT_EQ(parseError("<?xml version=\"1.0\"?>\n<!-- a note -->\n<a/>\n"), 0);
}

TEST(XMLTest, ChildrenKeepTheirDocument) {
  std::shared_ptr<XML> item;
  {
    auto setup = XML::parse(kSetup);
    // The second item outlives the only pointer to its root, which goes at the end of this block.
    // An element must therefore keep alive the document it reads from.
    item = setup->children("item").at(1);
  }
  EXPECT_EQ(item->text(), "Tree");
  EXPECT_EQ(item->attribute("id"), "tree");
}

TEST(XMLTest, EditsBuildMarkup) {
  auto root = XML::element("save");
  EXPECT_EQ(root->name(), "save");
  // The returned child is a handle into the same tree, so edits made through it show up when the
  // root is read or printed.
  auto level = root->appendChild("level");
  level->setText("3 < 4 & \"5\"");
  level->setAttribute("game", "owl");
  level->setAttribute("game", "tree");  // replaces
  root->appendChild("sound")->setAttribute("on", "a\"b<c");
  EXPECT_EQ(root->childText("level"), "3 < 4 & \"5\"");
  EXPECT_EQ(level->attribute("game"), "tree");

  // Read back from its own markup.
  auto again = XML::parse(root->toXMLString());
  // Text and attributes are set and read unescaped. Printing has to escape the <, & and quotes, or
  // this second parse would fail or give other values.
  EXPECT_EQ(again->childText("level"), "3 < 4 & \"5\"");
  EXPECT_EQ(again->children("level").at(0)->attribute("game"), "tree");
  EXPECT_EQ(again->children("sound").at(0)->attribute("on"), "a\"b<c");

  // Setting text replaces what was there and leaves the attributes alone.
  level->setText("only");
  EXPECT_EQ(level->toXMLString(), R"(<level game="tree">only</level>)");
  auto nested = XML::parse("<a><b/>text</a>");
  nested->setText("plain");
  EXPECT_TRUE(nested->children().empty()) << "setText replaces child elements too";
  EXPECT_EQ(nested->text(), "plain");
}

TEST(XMLTest, CopiesAreIndependent) {
  auto setup = XML::parse(kSetup);
  auto item = setup->children("item").at(0);
  auto copy = item->copy();
  copy->setText("Changed");
  copy->setAttribute("id", "changed");
  // Adding a child keeps the text set before it, as the check of the copy's text further down
  // shows.
  copy->appendChild("extra");
  EXPECT_EQ(item->text(), "Owl");
  EXPECT_EQ(item->attribute("id"), "owl");
  EXPECT_TRUE(item->children().empty());

  // The independence is checked the other way too: a change to the original must not reach the
  // copy.
  item->setText("Original changed");
  EXPECT_EQ(copy->childText("extra"), "");
  EXPECT_EQ(copy->attribute("id"), "changed");
  EXPECT_EQ(copy->text(), "Changed");
  EXPECT_EQ(copy->children().size(), 1u);
  EXPECT_EQ(setup->children("item").size(), 2u) << "the copy is not in the original document";
}

TEST(XMLTest, PrintsMarkupAndText) {
  // The uneven white space is deliberate: printing drops it and indents by two spaces a level,
  // keeping an element that holds just text on one line.
  auto setup = XML::parse("<setup>\n<version>1.2</version>\n     <list><item>a</item></list></setup>");
  EXPECT_EQ(setup->toXMLString(),
            "<setup>\n"
            "  <version>1.2</version>\n"
            "  <list>\n"
            "    <item>a</item>\n"
            "  </list>\n"
            "</setup>");
  EXPECT_EQ(setup->toString(), setup->toXMLString()) << "complex content prints as markup";
  auto version = setup->children("version").at(0);
  EXPECT_EQ(version->toString(), "1.2") << "simple content prints as its text";
  EXPECT_EQ(version->toXMLString(), "<version>1.2</version>");
  // The text holds a bare & once parsed, so printing must escape it again.
  EXPECT_EQ(XML::parse("<a>x &amp; y</a>")->toXMLString(), "<a>x &amp; y</a>");
}

}  // namespace
