// The movie's quick JSON reader: what it takes it reads as nlohmann::json does, what it refuses the
// movie reader reads again with nlohmann::json, so a movie loads and fails as it did.

#include "movie/JsonText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "TempDir.h"
#include "movie/Movie.h"

namespace json_text_test {
namespace {

using movie::json::Document;
using Value = movie::json::Value;
using Json = nlohmann::ordered_json;

Json asJson(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Boolean: return value.boolean();
    case Value::Kind::Integer: return value.integer();
    case Value::Kind::Unsigned: return value.unsignedInteger();
    case Value::Kind::Float: return value.number();
    case Value::Kind::String: return std::string(value.string());
    case Value::Kind::Array: {
      Json array = Json::array();
      for (const Value& item : value.items()) array.push_back(asJson(item));
      return array;
    }
    case Value::Kind::Object: {
      Json object = Json::object();
      for (const Value& item : value.items()) object[std::string(item.key())] = asJson(item);
      return object;
    }
  }
  return {};
}

// A big object: keys "k0" to "k{n-1}", the last given again when `twice`.
std::string manyKeys(int n, bool twice) {
  std::string text = "{";
  for (int i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  if (twice) text += ",\"k" + std::to_string(n - 1) + "\":0";
  return text + "}";
}

TEST(JsonText, ReadsWhatNlohmannReadsValueForValueAndKindForKind) {
  const std::string texts[] = {
      "{}", "[]", "0", "-0", "-0.0", "1.5e3", "1E-2", "-12", "18446744073709551615", "18446744073709551616",
      "-9223372036854775808", "-9223372036854775809", "4.9e-324", "1.7976931348623157e308", "true", "false", "null",
      R"("")", R"("plain")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u20ac")", R"("\ud83d\ude00")", R"("\u0000x")",
      "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"", " \t\r\n[ 1 , [ ] , { } , \"x\" ] \n",
      R"({"a": {"b": [1, {"c": "d"}, []], "e": null}, "f": [[[[]]]], "g": -1.25})",
      R"({"\u0061": 1, "b\n": 2})", manyKeys(40, false)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto document = Document::parse(std::string_view(text));
    ASSERT_TRUE(document);
    const Json read = asJson(document->root()), expected = Json::parse(text);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.type(), expected.type());
    EXPECT_EQ(read.dump(), expected.dump());
  }
}

TEST(JsonText, RefusesWhatIsNotJsonAndKeysGivenTwice) {
  const std::string texts[] = {
      "", " ", "[", "]", "{", "[1,]", R"({"a": 1,})", "[1 2]", R"({"a" 1})", R"({"a": 1 "b": 2})", "{1: 2}", "01",
      "1.", ".5", "-", "--1", "+1", "1e", "1e+", "tru", "nul", "falsey", "[1] x", "/* note */ 1", R"("abc)",
      R"("\x")", R"("\u12")", R"("\ud83d")", R"("\ud83dx")", R"("\ude00")", "\"a\tb\"", "\"\xc3\"", "\"\xc3(\"",
      "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xc0\xaf\"", "\xef\xbb\xbf{}", "1e400",
      R"({"a": 1, "a": 2})", R"({"k": [{"a": 1, "b": 2, "a": 3}]})", manyKeys(40, true)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Document::parse(std::string_view(text)));
  }
}

TEST(JsonText, TheMovieReadsWhatOnlyNlohmannTakesAsBefore) {
  // A byte order mark, a number too small for a double, and escapes in names.
  const auto library = movie::Library::loadTexts(
      {{"a.json", "\xef\xbb\xbf{\"symbols\": [{\"class\": \"A\\u00e9\", \"shapes\": [{\"type\": \"rect\", \"x\": "
                  "1e-400, \"y\": 2, \"w\": 3, \"h\": 4, \"fill\": \"#000\"}]}]}"}});
  const movie::Symbol* symbol = library->symbol("A\xc3\xa9");
  ASSERT_NE(symbol, nullptr);
  ASSERT_EQ(symbol->shapes.size(), 1u);
  EXPECT_EQ(symbol->shapes[0].points, (std::vector<double>{0, 2, 3, 4}));
}

// The files of a folder are read one at a time into the memory of the one before: a shorter file after
// a longer one, and a mistake in a later file, named by file and place.
TEST(JsonText, AFolderIsReadFileByFileAndAMistakeNamesItsFile) {
  const vantor_test::TempDir folder;
  std::string shapes;
  for (int i = 0; i < 200; ++i)
    shapes += std::string(i ? ", " : "") + R"({"type": "rect", "x": )" + std::to_string(i) +
              R"(, "y": 0, "w": 1, "h": 1, "fill": "#000"})";
  folder.write("a.json", R"({"symbols": [{"class": "Long", "shapes": [)" + shapes + "]}]}");
  folder.write("b.json", R"({"symbols": [{"class": "Short\u00e9", "children": [{"symbol": "Long"}]}]})");
  const auto library = movie::Library::loadDirectory(folder.path());
  ASSERT_NE(library->symbol("Long"), nullptr);
  EXPECT_EQ(library->symbol("Long")->shapes.size(), 200u);
  EXPECT_EQ(library->symbol("Long")->shapes[199].points[0], 199);
  const movie::Symbol* shorter = library->symbol("Short\xc3\xa9");
  ASSERT_NE(shorter, nullptr);
  EXPECT_EQ(shorter->children.at(0).symbol, library->symbol("Long"));

  folder.write("c.json", "{\"symbols\": [\n  {\"class\": \"C\",}\n]}");
  try {
    static_cast<void>(movie::Library::loadDirectory(folder.path()));
    ADD_FAILURE() << "loaded a file with a mistake";
  } catch (const movie::LoadError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("c.json: parse error at line 2, column 17:", 0), 0u) << error.what();
  }
}

}  // namespace
}  // namespace json_text_test
