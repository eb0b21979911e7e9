/*
 * Checks how JSON movie descriptions become a Library of linked symbols and sounds, and how the
 * loaded timelines and shapes answer queries. Most tests pass name and text pairs to loadTexts;
 * two read real folders through loadDirectory. Small helpers wrap a few fields in a complete JSON
 * text, so each malformed case shows just the part that matters, and a failed load is judged by
 * the text of its LoadError. The later tests ask for placements by frame and for hits by point,
 * with numbers that can be worked out by hand from the keys and outlines.
 */
#include "movie/Movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>

using movie::Base;
using movie::Library;
using movie::LoadError;
using movie::Placement;
using movie::Shape;
using movie::Symbol;

namespace movie {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Placement. Without it a failed comparison would show the raw bytes of the struct instead of
// its six numbers.
void PrintTo(const Placement& p, std::ostream* out) {
  *out << "{x " << p.x << ", y " << p.y << ", scaleX " << p.scaleX << ", scaleY " << p.scaleY << ", rotation "
       << p.rotation << ", alpha " << p.alpha << "}";
}
}  // namespace movie

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Two files: the main movie, and a second one whose symbols the first places.
const Files kGoodMovie = {{"a_main.json", R"({
  "movie": "a_main",
  "document": "game.Main",
  "frameRate": 24, "width": 800, "height": 600,
  "symbols": [
    { "class": "game.Main", "frames": 10, "labels": { "start": 1, "play": 6, "end": 10 },
      "shapes": [
        { "type": "rect", "x": 0, "y": 0, "w": 800, "h": 600, "fill": "#336699" },
        { "type": "ellipse", "cx": 10, "cy": 20, "rx": 5, "ry": 4, "fill": "#f00", "frames": [2, 3],
          "stroke": { "width": 2, "color": "#00000080" } },
        { "type": "polyline", "points": [0, 0, 10, 10, 20, 0], "stroke": { "width": 4 } } ],
      "children": [
        { "name": "hero", "symbol": "b_fla:Hero_1", "frames": [2, 8],
          "keys": [ { "frame": 2, "x": 10, "y": 20, "rotation": 45 },
                    { "frame": 5, "x": 100, "alpha": 0.5 },
                    { "frame": 8, "scaleX": 2, "scaleY": 3 } ] },
        { "symbol": "b_fla:Button_2" },
        { "symbol": "b_fla:Hero_1", "masks": "hero", "frames": [4, 9] } ] }
  ]
})"},
                          {"b_parts.json", R"({
  "symbols": [
    { "class": "b_fla:Hero_1", "base": "Sprite",
      "shapes": [ { "type": "polygon", "points": [0, 0, 10, 0, 5, 8], "fill": "#00ff00cc",
                    "stroke": { "width": 2, "color": "#000" } } ] },
    { "class": "b_fla:Button_2", "base": "SimpleButton",
      "shapes": [ { "type": "text", "x": 0, "y": 0, "w": 200, "h": 40, "text": "Play" },
                  { "type": "text", "x": 0, "y": 50, "w": 100, "h": 20, "text": "Go", "size": 24,
                    "align": "left", "fill": "#fff" } ],
      "hit": [ { "type": "rect", "x": -5, "y": -5, "w": 210, "h": 50, "fill": "#000" } ] },
    { "class": "b_fla:Score_3", "base": "TextField", "text": "0" }
  ],
  "sounds": [
    { "class": "Paukstukai", "duration": 12.5, "wave": "melody", "notes": [392, 440, 494] },
    { "class": "Click", "duration": 0.1, "wave": "noise" },
    { "class": "Beep", "duration": 1 }
  ]
})"}};

// Walks the two-file movie from the stage down to the sounds. The first file places symbols that
// the second one defines, so links can be resolved only after both files are read.
TEST(MovieLoad, ReadsEveryFieldOfAGoodMovie) {
  const auto library = Library::loadTexts(kGoodMovie);
  EXPECT_EQ(library->documentClass(), "game.Main");
  EXPECT_EQ(library->frameRate(), 24);
  EXPECT_EQ(library->width(), 800);
  EXPECT_EQ(library->height(), 600);
  // One symbol comes from the first file and three from the second; the sounds are counted apart.
  // An unknown name gives nullptr, not an error.
  EXPECT_EQ(library->symbols().size(), 4u);
  EXPECT_EQ(library->symbol("nope"), nullptr);

  const Symbol& main = *library->symbol("game.Main");
  EXPECT_EQ(main.className, "game.Main");
  EXPECT_EQ(main.file, "a_main.json");
  EXPECT_EQ(main.base, Base::MovieClip);
  EXPECT_EQ(main.frames, 10);
  // The file's order, not the alphabet's.
  const std::vector<std::pair<std::string, int>> labels = {{"start", 1}, {"play", 6}, {"end", 10}};
  EXPECT_EQ(main.labels, labels);
  // Frames count from 1, which leaves 0 free to mean that no such label exists. In the other
  // direction labelOn matches the exact frame: frame 7 comes after "play" on frame 6, yet it has
  // no label of its own.
  EXPECT_EQ(main.frameOfLabel("play"), 6);
  EXPECT_EQ(main.frameOfLabel("missing"), 0);
  EXPECT_EQ(main.labelOn(10), "end");
  EXPECT_EQ(main.labelOn(7), "");

  // An ASSERT, not an EXPECT, because the lines below index into the vector and would read past
  // its end if it were shorter.
  ASSERT_EQ(main.children.size(), 3u);
  const movie::TimelineChild& hero = main.children[0];
  EXPECT_EQ(hero.name, "hero");
  EXPECT_EQ(hero.symbolName, "b_fla:Hero_1");
  // Compares addresses: the child points at the very Symbol the library hands out, not at a copy.
  EXPECT_EQ(hero.symbol, library->symbol("b_fla:Hero_1"));
  // The span [2, 8] includes both ends, so the child is still there on frame 8 and gone on frame
  // 9.
  EXPECT_EQ(hero.first, 2);
  EXPECT_EQ(hero.last, 8);
  EXPECT_TRUE(hero.onFrame(8));
  EXPECT_FALSE(hero.onFrame(9));
  ASSERT_EQ(hero.keys.size(), 3u);
  // Each key takes what it leaves out from the key before.
  EXPECT_EQ(hero.keys[0].frame, 2);
  // The initializer order is x, y, scaleX, scaleY, rotation, alpha. This key gives x, y and
  // rotation; the scales and the alpha fall back to 1.
  EXPECT_EQ(hero.keys[0].placement, (Placement{10, 20, 1, 1, 45, 1}));
  EXPECT_EQ(hero.keys[1].frame, 5);
  EXPECT_EQ(hero.keys[1].placement, (Placement{100, 20, 1, 1, 45, 0.5}));
  EXPECT_EQ(hero.keys[2].frame, 8);
  // Inheritance runs through the whole chain of keys: x 100 and alpha 0.5 come from the second
  // key, while y 20 and rotation 45 come from the first by way of the second.
  EXPECT_EQ(hero.keys[2].placement, (Placement{100, 20, 2, 3, 45, 0.5}));

  // Without frames and keys: the whole timeline, one default key.
  const movie::TimelineChild& button = main.children[1];
  EXPECT_EQ(button.name, "");
  EXPECT_EQ(button.symbol, library->symbol("b_fla:Button_2"));
  EXPECT_EQ(button.first, 1);
  EXPECT_EQ(button.last, 10);
  ASSERT_EQ(button.keys.size(), 1u);
  EXPECT_EQ(button.keys[0].frame, 1);
  EXPECT_EQ(button.keys[0].placement, Placement{});
  // -1 stands for a child that masks nothing, since 0 is a valid index among the siblings.
  EXPECT_EQ(button.masks, -1);

  // A mask layer: the sibling it masks is found by name.
  EXPECT_TRUE(main.maskLayers);
  // The name "hero" has become its index in children, here 0. The link runs from the mask to the
  // masked child, so hero itself keeps -1.
  EXPECT_EQ(main.children[2].masks, 0);
  EXPECT_EQ(hero.masks, -1);

  ASSERT_EQ(main.shapes.size(), 3u);
  const Shape& back = main.shapes[0];
  EXPECT_EQ(back.kind, Shape::Kind::Rect);
  // A rect keeps x, y, width and height, not two corners. An ellipse keeps its centre and then its
  // two radii.
  EXPECT_EQ(back.points, (std::vector<double>{0, 0, 800, 600}));
  // Colours are stored as 0xAARRGGBB. The file gives #336699 without alpha, so the top byte
  // becomes ff.
  EXPECT_EQ(back.fill, 0xff336699u);
  EXPECT_FALSE(back.stroke);
  const Shape& dot = main.shapes[1];
  EXPECT_EQ(dot.kind, Shape::Kind::Ellipse);
  EXPECT_EQ(dot.points, (std::vector<double>{10, 20, 5, 4}));
  // Each digit of the short form is doubled: #f00 is ff0000, and opaque alpha goes on top.
  EXPECT_EQ(dot.fill, 0xffff0000u);
  ASSERT_TRUE(dot.stroke);
  EXPECT_EQ(dot.stroke->width, 2);
  // The file writes alpha last and the stored value has it first, so #00000080 turns into
  // 0x80000000.
  EXPECT_EQ(dot.stroke->color, 0x80000000u);
  // Half of the stroke width 2 is added on each side: 10 - 5 - 1 = 4 on the left, 20 - 4 - 1 = 15
  // at the top, 10 + 5 + 1 = 16 on the right and 20 + 4 + 1 = 25 at the bottom.
  EXPECT_EQ(dot.bounds.left, 4);
  EXPECT_EQ(dot.bounds.top, 15);
  EXPECT_EQ(dot.bounds.right, 16);
  EXPECT_EQ(dot.bounds.bottom, 25);
  const Shape& line = main.shapes[2];
  EXPECT_EQ(line.kind, Shape::Kind::Polyline);
  EXPECT_FALSE(line.fill);
  EXPECT_EQ(line.stroke->width, 4);
  // The stroke gives a width but no colour, which makes it opaque black.
  EXPECT_EQ(line.stroke->color, 0xff000000u);
  // The points run from 0 to 20 across and 0 to 10 down; half of the width 4 moves the left edge
  // to -2 and the bottom to 12.
  EXPECT_EQ(line.bounds.left, -2);
  EXPECT_EQ(line.bounds.bottom, 12);
  // Entry i is the span of shapes[i], so the two vectors must stay the same length and in the same
  // order. A shape without frames gets the whole timeline, 1 to 10.
  const std::vector<std::pair<int, int>> shapeFrames = {{1, 10}, {2, 3}, {1, 10}};
  EXPECT_EQ(main.shapeFrames, shapeFrames);
  // shapesOn returns pointers into the symbol's own shapes, in file order. The ellipse, on frames
  // 2 and 3, is left out on frame 1 and takes its place between the other two on frame 3.
  EXPECT_EQ(main.shapesOn(1), (std::vector<const Shape*>{&back, &line}));
  EXPECT_EQ(main.shapesOn(3), (std::vector<const Shape*>{&back, &dot, &line}));

  const Symbol& heroSymbol = *hero.symbol;
  EXPECT_EQ(heroSymbol.base, Base::Sprite);
  EXPECT_EQ(heroSymbol.frames, 1);
  EXPECT_EQ(heroSymbol.file, "b_parts.json");
  EXPECT_EQ(heroSymbol.shapes[0].kind, Shape::Kind::Polygon);
  // The alpha cc moves from the end of #00ff00cc to the top byte.
  EXPECT_EQ(heroSymbol.shapes[0].fill, 0xcc00ff00u);
  EXPECT_EQ(heroSymbol.shapes[0].stroke->color, 0xff000000u);

  const Symbol& buttonSymbol = *button.symbol;
  EXPECT_EQ(buttonSymbol.base, Base::SimpleButton);
  const Shape& play = buttonSymbol.shapes[0];
  EXPECT_EQ(play.kind, Shape::Kind::Text);
  EXPECT_EQ(play.text, "Play");
  // Size, alignment and fill are left out of this text, so it shows the defaults: 12, centred,
  // opaque black. The next shape sets all three.
  EXPECT_EQ(play.textSize, 12);
  EXPECT_EQ(play.align, movie::Align::Center);
  EXPECT_EQ(play.fill, 0xff000000u);
  const Shape& go = buttonSymbol.shapes[1];
  EXPECT_EQ(go.textSize, 24);
  EXPECT_EQ(go.align, movie::Align::Left);
  EXPECT_EQ(go.fill, 0xffffffffu);
  // The bounds of a text come from its box, not from its letters: the top is y 50 and the right
  // edge is 0 + 100.
  EXPECT_EQ(go.bounds.top, 50);
  EXPECT_EQ(go.bounds.right, 100);
  // The hit area is a list of its own, so its rect does not turn up among the button's shapes. Its
  // position may be negative, and 210 and 50 are a size, not a corner.
  ASSERT_EQ(buttonSymbol.hit.size(), 1u);
  EXPECT_EQ(buttonSymbol.hit[0].points, (std::vector<double>{-5, -5, 210, 50}));

  const Symbol& score = *library->symbol("b_fla:Score_3");
  EXPECT_EQ(score.base, Base::TextField);
  EXPECT_EQ(score.text, "0");

  ASSERT_EQ(library->sounds().size(), 3u);
  const movie::Sound& melody = *library->sound("Paukstukai");
  EXPECT_EQ(melody.duration, 12.5);
  EXPECT_EQ(melody.wave, movie::Wave::Melody);
  EXPECT_EQ(melody.notes, (std::vector<double>{392, 440, 494}));
  EXPECT_EQ(melody.file, "b_parts.json");
  // Of these two sounds, noise has no notes at all, while a tone always has one.
  EXPECT_EQ(library->sound("Click")->wave, movie::Wave::Noise);
  EXPECT_TRUE(library->sound("Click")->notes.empty());
  // "Beep" names neither a wave nor a note, so it becomes a tone at the default 440.
  EXPECT_EQ(library->sound("Beep")->wave, movie::Wave::Tone);
  EXPECT_EQ(library->sound("Beep")->notes, (std::vector<double>{440}));
  // Symbols and sounds are looked up separately: a symbol's class is not found as a sound,
  // although the two kinds may not share a name.
  EXPECT_EQ(library->sound("game.Main"), nullptr);
}

// A movie may lack a document, and then the class name is empty and the stage takes these
// defaults. No file could set them here, because frameRate is rejected unless "document" stands
// beside it.
TEST(MovieLoad, StageDefaultsWithoutADocument) {
  const auto library = Library::loadTexts({{"m.json", R"({"symbols": [{"class": "A"}]})"}});
  EXPECT_EQ(library->documentClass(), "");
  EXPECT_EQ(library->frameRate(), 30);
  EXPECT_EQ(library->width(), 1212);
  EXPECT_EQ(library->height(), 767);
}

// A file with a symbol "A" made of the given fields, and an empty symbol "A2" for it to place.
std::string symbolA(const std::string& fields) {
  // The fields land inside the object of "A", after its class, and the closing brace is added
  // here. A caller can therefore close "A" early and append further symbols, as the three-symbol
  // cycle case does, provided it leaves the last one open. Empty fields must not bring the comma
  // with them, or the JSON would not parse.
  return R"({"symbols": [{"class": "A")" + (fields.empty() ? "" : ", " + fields) + R"(}, {"class": "A2"}]})";
}

// A symbol "A" of five frames placing "A2" with the given fields.
std::string childOfA(const std::string& fields) {
  // The text before the fields ends in a comma, so they must not be empty. A span that goes beyond
  // frame 5 is out of range.
  return symbolA(R"("frames": 5, "children": [{"symbol": "A2", )" + fields + "}]");
}

// One failing load: the files in the order they are loaded, and the error they must produce.
struct Malformed {
  Files files;
  std::string message;  // the whole message, or its start when `start` is set
  bool start = false;
};

// Wraps a single text as a file called bad.json, the name that the expected messages begin with.
Malformed bad(const std::string& text, const std::string& message) { return {{{"bad.json", text}}, message}; }

// Puts the common prefix before the part that differs. Field "frames" with "0 is outside 1..16000"
// gives: bad.json: symbol "A": frames: 0 is outside 1..16000.
Malformed badA(const std::string& text, const std::string& field, const std::string& what) {
  return bad(text, "bad.json: symbol \"A\": " + field + ": " + what);
}

// The wording is part of what is tested: file, then symbol or sound, then the path of the field,
// then the reason. An entry without a usable class is named by its index instead, as in
// symbols[0]. Changing a message in the loader means changing its row here.
TEST(MovieLoad, RejectsMalformedMoviesNamingFileSymbolAndField) {
  // Indexes in a path count from 0, while frames and the parser's line and column count from 1: in
  // the first text the stray brace is the 14th character. That row checks just the start of its
  // message. A cycle is reported at the link that closes it, so A > B > C > A is blamed on the
  // child of "C". In the rows with two files the error belongs to the second, because the first
  // has already taken the name or the document.
  const std::vector<Malformed> cases = {
      {{{"bad.json", R"({"symbols": [}")"}}, "bad.json: parse error at line 1, column 14:", true},
      bad("[]", "bad.json: expected an object, got an array"),
      bad(R"({"movie": 1})", "bad.json: movie: expected a string, got 1"),
      bad(R"({"movie": "a", "movie": "b"})", "bad.json: movie: given twice"),
      bad(R"({"symbols": {}})", "bad.json: symbols: expected an array, got an object"),
      bad(R"({"symbols": [{"frames": 2}]})", "bad.json: symbols[0]: class: missing"),
      bad(R"({"symbols": [{"class": "A"}, {"class": 7}]})", "bad.json: symbols[1]: class: expected a string, got 7"),
      bad(R"({"symbols": [{"class": ""}]})", "bad.json: symbols[0]: class: empty name"),
      bad(R"({"symbols": ["A"]})", "bad.json: symbols[0]: expected an object, got \"A\""),
      bad(R"({"frameRate": 30})", "bad.json: frameRate: given only beside \"document\""),
      bad(R"({"document": "Main", "frameRate": 0, "symbols": [{"class": "Main"}]})",
          "bad.json: frameRate: must be more than 0, got 0"),
      bad(R"({"document": "Main", "width": 10.5, "symbols": [{"class": "Main"}]})",
          "bad.json: width: expected a whole number, got 10.5"),
      bad(R"({"document": "Main"})", "bad.json: document: unknown symbol \"Main\""),
      bad(R"({"symbol": []})", "bad.json: symbol: unknown field"),

      badA(symbolA(R"("frames": "5")"), "frames", "expected a whole number, got \"5\""),
      badA(symbolA(R"("frames": 0)"), "frames", "0 is outside 1..16000"),
      badA(symbolA(R"("frames": 16001)"), "frames", "16001 is outside 1..16000"),
      badA(symbolA(R"("frames": 2147483647)"), "frames", "2147483647 is outside 1..16000"),
      badA(symbolA(R"("frames": 3, "lables": {})"), "lables", "unknown field"),
      badA(symbolA(R"("base": "Button")"), "base", "unknown base \"Button\""),
      badA(symbolA(R"("base": "Sprite", "frames": 2)"), "frames", "only a MovieClip has more than one frame"),
      badA(symbolA(R"("frames": 3, "labels": {"end": 4})"), "labels.end", "4 is outside 1..3"),
      badA(symbolA(R"("frames": 3, "labels": {"go": 1, "go": 2})"), "labels.go", "given twice"),
      badA(symbolA(R"("frames": 3, "labels": {"a": 2, "b": 2})"), "labels.b", "frame 2 already has the label \"a\""),
      badA(symbolA(R"("labels": ["a", 1])"), "labels", "expected an object, got an array"),
      badA(symbolA(R"("text": "hi")"), "text", "only a TextField has text"),
      badA(symbolA(R"("base": "TextField", "children": [])"), "children", "a TextField has no children"),
      badA(symbolA(R"("hit": [])"), "hit", "only a SimpleButton has a hit area"),
      badA(symbolA(
               R"("base": "SimpleButton", "hit": [{"type": "rect", "x": 0, "y": 0, "w": 1, "h": 1, "fill": "#000",
              "frames": [1, 1]}])"),
           "hit[0].frames", "a hit area has no frames"),

      badA(childOfA(R"("frames": [1, 6])"), "children[0].frames[1]", "6 is outside 1..5"),
      badA(childOfA(R"("frames": [3, 2])"), "children[0].frames", "first frame 3 is after last frame 2"),
      badA(childOfA(R"("frames": 2)"), "children[0].frames", "expected [first, last], got 2"),
      badA(symbolA(R"("children": [{"name": "x"}])"), "children[0].symbol", "missing"),
      badA(childOfA(R"("frames": [2, 3], "keys": [{"frame": 2}, {"frame": 4}])"), "children[0].keys[1].frame",
           "4 is outside 2..3"),
      badA(childOfA(R"("frames": [2, 3], "keys": [{"frame": 3}])"), "children[0].keys[0].frame",
           "the first key must be on the child's first frame 2"),
      badA(childOfA(R"("keys": [{"frame": 1}, {"frame": 3}, {"frame": 2}])"), "children[0].keys[2].frame",
           "frame 2 is not after the previous key's frame 3"),
      badA(childOfA(R"("keys": [{}, {"frame": 1}])"), "children[0].keys[1].frame",
           "frame 1 is not after the previous key's frame 1"),
      badA(childOfA(R"("keys": [])"), "children[0].keys", "needs at least one key"),
      badA(childOfA(R"("keys": [{"alpha": 2}])"), "children[0].keys[0].alpha", "2 is outside 0..1"),
      badA(childOfA(R"("keys": [{"x": "1"}])"), "children[0].keys[0].x", "expected a number, got \"1\""),
      badA(childOfA(R"("keys": [{"rotaton": 90}])"), "children[0].keys[0].rotaton", "unknown field"),
      badA(symbolA(R"("frames": 4, "children": [{"name": "x", "symbol": "A2", "frames": [1, 2]},
                                             {"name": "x", "symbol": "A2", "frames": [2, 4]}])"),
           "children[1].name", "\"x\" is already on frames 1..2 (children[0])"),

      badA(symbolA(R"("children": [{"name": "x", "symbol": "A2", "masks": "x"}])"), "children[0].masks",
           "a mask cannot mask itself"),
      badA(symbolA(R"("frames": 4, "children": [{"name": "x", "symbol": "A2", "frames": [1, 2]},
                                             {"symbol": "A2", "masks": "x", "frames": [3, 4]}])"),
           "children[1].masks", "no sibling \"x\" on frames 3..4"),
      badA(symbolA(R"("children": [{"symbol": "A2", "masks": "nobody"}])"), "children[0].masks",
           "no sibling \"nobody\" on frames 1..1"),
      badA(symbolA(R"("children": [{"symbol": "A2", "masks": 3}])"), "children[0].masks", "expected a string, got 3"),
      badA(symbolA(R"("frames": 4, "children": [{"name": "x", "symbol": "A2", "frames": [1, 2]},
                                             {"name": "x", "symbol": "A2", "frames": [3, 4]},
                                             {"symbol": "A2", "masks": "x"}])"),
           "children[2].masks", "\"x\" is more than one child on frames 1..4 (children[0] and children[1])"),
      badA(symbolA(R"("children": [{"name": "x", "symbol": "A2"}, {"symbol": "A2", "masks": "x"},
                                  {"symbol": "A2", "masks": "x"}])"),
           "children[2].masks", "\"x\" is masked already by children[1]"),
      badA(symbolA(R"("shapes": [{"type": "circle"}])"), "shapes[0].type", "unknown shape type \"circle\""),
      badA(symbolA(R"("shapes": [{"x": 1}])"), "shapes[0].type", "missing"),
      badA(symbolA(R"("shapes": [{"type": "rect", "x": 0, "y": 0, "w": 5, "fill": "#000"}])"), "shapes[0].h",
           "missing"),
      badA(symbolA(R"("shapes": [{"type": "rect", "x": 0, "y": 0, "w": -5, "h": 1, "fill": "#000"}])"), "shapes[0].w",
           "must not be negative, got -5"),
      badA(symbolA(R"("shapes": [{"type": "ellipse", "cx": 0, "cy": 0, "rx": 0, "ry": 1, "fill": "#000"}])"),
           "shapes[0].rx", "must be more than 0, got 0"),
      badA(symbolA(R"("shapes": [{"type": "rect", "x": 0, "y": 0, "w": 5, "h": 5}])"), "shapes[0]",
           "needs a fill or a stroke"),
      badA(symbolA(R"("shapes": [{"type": "polygon", "points": [0, 0, 1, 1, 2], "fill": "#000"}])"), "shapes[0].points",
           "5 numbers do not make x, y pairs"),
      badA(symbolA(R"("shapes": [{"type": "polygon", "points": [0, 0, 1, 1], "fill": "#000"}])"), "shapes[0].points",
           "a polygon needs at least 3 points, got 2"),
      badA(symbolA(R"("shapes": [{"type": "polyline", "points": [0, 0], "stroke": {}}])"), "shapes[0].points",
           "a polyline needs at least 2 points, got 1"),
      badA(symbolA(R"("shapes": [{"type": "polyline", "points": [0, 0, 1, "a"], "stroke": {}}])"),
           "shapes[0].points[3]", "expected a number, got \"a\""),
      badA(symbolA(R"("shapes": [{"type": "polyline", "points": [0, 0, 1, 1]}])"), "shapes[0].stroke", "missing"),
      badA(symbolA(R"("shapes": [{"type": "polyline", "points": [0, 0, 1, 1], "fill": "#000", "stroke": {}}])"),
           "shapes[0].fill", "unknown field"),
      badA(symbolA(R"("shapes": [{"type": "rect", "x": 0, "y": 0, "w": 5, "h": 5, "fill": "#12"}])"), "shapes[0].fill",
           "bad colour \"#12\", expected #rgb, #rrggbb or #rrggbbaa"),
      badA(symbolA(R"("shapes": [{"type": "rect", "x": 0, "y": 0, "w": 5, "h": 5, "fill": "red"}])"), "shapes[0].fill",
           "bad colour \"red\", expected #rgb, #rrggbb or #rrggbbaa"),
      badA(symbolA(R"("shapes": [{"type": "rect", "x": 0, "y": 0, "w": 5, "h": 5, "stroke": {"color": "#ggg"}}])"),
           "shapes[0].stroke.color", "bad colour \"#ggg\", expected #rgb, #rrggbb or #rrggbbaa"),
      badA(symbolA(R"("shapes": [{"type": "rect", "x": 0, "y": 0, "w": 5, "h": 5, "stroke": {"width": 0}}])"),
           "shapes[0].stroke.width", "must be more than 0, got 0"),
      badA(symbolA(R"("shapes": [{"type": "text", "x": 0, "y": 0, "w": 5, "h": 5, "text": "a", "align": "middle"}])"),
           "shapes[0].align", "expected \"left\", \"center\" or \"right\", got \"middle\""),
      badA(symbolA(R"("frames": 2, "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 5, "h": 5, "fill": "#000",
              "frames": [0, 2]}])"),
           "shapes[0].frames[0]", "0 is outside 1..2"),

      bad(symbolA(R"("children": [{"symbol": "A2"}, {"symbol": "Foo"}])"),
          "bad.json: symbol \"A\": children[1].symbol: unknown symbol \"Foo\""),
      bad(symbolA(R"("children": [{"symbol": "A"}])"),
          "bad.json: symbol \"A\": children[0].symbol: symbol contains itself: \"A\" > \"A\""),
      bad(symbolA(R"("children": [{"symbol": "B"}]}, {"class": "B", "children": [{"symbol": "C"}]},
                    {"class": "C", "children": [{"symbol": "A"}])"),
          "bad.json: symbol \"C\": children[0].symbol: symbol contains itself: \"A\" > \"B\" > \"C\" > "
          "\"A\""),

      bad(R"({"sounds": [{"duration": 1}]})", "bad.json: sounds[0]: class: missing"),
      bad(R"({"sounds": [{"class": "S"}]})", "bad.json: sound \"S\": duration: missing"),
      bad(R"({"sounds": [{"class": "S", "duration": 0}]})",
          "bad.json: sound \"S\": duration: must be more than 0, got 0"),
      bad(R"({"sounds": [{"class": "S", "duration": -1.5}]})",
          "bad.json: sound \"S\": duration: must be more than 0, got -1.5"),
      bad(R"({"sounds": [{"class": "S", "duration": 1, "wave": "square"}]})",
          "bad.json: sound \"S\": wave: unknown wave \"square\", expected \"tone\", \"noise\" or \"melody\""),
      bad(R"({"sounds": [{"class": "S", "duration": 1, "notes": [440, 550]}]})",
          "bad.json: sound \"S\": notes: a tone has one note, got 2"),
      bad(R"({"sounds": [{"class": "S", "duration": 1, "wave": "melody"}]})",
          "bad.json: sound \"S\": notes: a melody needs at least one note"),
      bad(R"({"sounds": [{"class": "S", "duration": 1, "wave": "noise", "notes": [1]}]})",
          "bad.json: sound \"S\": notes: a noise has no notes"),
      bad(R"({"sounds": [{"class": "S", "duration": 1, "notes": [0]}]})",
          "bad.json: sound \"S\": notes[0]: must be more than 0, got 0"),
      bad(R"({"sounds": [{"class": "S", "duration": 1, "duration": 2}]})",
          "bad.json: sound \"S\": duration: given twice"),

      {{{"a.json", symbolA("")}, {"b.json", R"({"symbols": [{"class": "B"}, {"class": "A"}]})"}},
       "b.json: symbol \"A\": class: already defined in a.json"},
      {{{"a.json", symbolA("")}, {"b.json", R"({"sounds": [{"class": "A", "duration": 1}]})"}},
       "b.json: sound \"A\": class: already defined in a.json"},
      {{{"a.json", R"({"sounds": [{"class": "A", "duration": 1}]})"}, {"b.json", symbolA("")}},
       "b.json: symbol \"A\": class: already defined as a sound in a.json"},
      {{{"a.json", symbolA("")}, {"b.json", R"({"symbols": [{"class": "B", "children": [{"symbol": "C"}]}]})"}},
       "b.json: symbol \"B\": children[0].symbol: unknown symbol \"C\""},
      {{{"a.json", R"({"document": "A", "symbols": [{"class": "A"}]})"}, {"b.json", R"({"document": "A"})"}},
       "b.json: document: already declared in a.json"},
  };
  for (const Malformed& c : cases) {
    // Adds the JSON of the last file, the one each message names, to any failure below; otherwise
    // the report would not tell which row it came from.
    SCOPED_TRACE(c.files.back().second);
    // ADD_FAILURE does not throw or return, so a text that loads by mistake is reported and the
    // remaining rows still run. An exception of another type is not caught here and would end the
    // whole test.
    try {
      static_cast<void>(Library::loadTexts(c.files));
      ADD_FAILURE() << "loaded; expected " << c.message;
    } catch (const LoadError& error) {
      // Copied into a string so that a prefix can be cut from it; substr also copes with a message
      // shorter than the expected start.
      const std::string what = error.what();
      if (c.start)
        EXPECT_EQ(what.substr(0, c.message.size()), c.message);
      else
        EXPECT_EQ(what, c.message);
    }
  }
}

// The two files need each other: "B" places "A" from a.json, and the document in a.json names "B"
// from b.json. Loading must therefore collect both before it looks up names.
TEST(MovieLoad, ReadsTheFolderInNameOrderAndOnlyItsJsonFiles) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "movie_test_folder";
  // Clears what an interrupted earlier run may have left, since a stray JSON file would be loaded
  // as part of the movie.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the folder is read.
  const auto write = [&](const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; };
  // Written before a.json, so the order of creation differs from the order of names.
  write("b.json", R"({"symbols": [{"class": "B", "children": [{"symbol": "A"}]}]})");
  write("a.json", R"({"document": "B", "symbols": [{"class": "A"}]})");
  // Not valid JSON, so the load would throw if files were picked without regard to their
  // extension.
  write("notes.txt", "not a movie {");
  const auto library = Library::loadDirectory(folder);
  EXPECT_EQ(library->documentClass(), "B");
  EXPECT_EQ(library->symbol("B")->children[0].symbol, library->symbol("A"));

  // The second document is reported in the later file by name.
  write("0.json", R"({"document": "A"})");
  try {
    // "0" sorts before "a", so 0.json declares its document first and a.json, although written
    // earlier, is the one at fault.
    static_cast<void>(Library::loadDirectory(folder));
    ADD_FAILURE() << "loaded two documents";
  } catch (const LoadError& error) { EXPECT_STREQ(error.what(), "a.json: document: already declared in 0.json"); }
  std::filesystem::remove_all(folder);
}

// With no file to blame, the message starts with the path of the folder itself.
TEST(MovieLoad, AMissingFolderIsNamed) {
  try {
    static_cast<void>(Library::loadDirectory("/nonexistent/movie"));
    ADD_FAILURE() << "loaded a missing folder";
  } catch (const LoadError& error) { EXPECT_STREQ(error.what(), "/nonexistent/movie: no such movie folder"); }
}

// The child is built by hand and never loaded, so it has no stored placements and placementAt must
// work from the keys.
TEST(MovieTimeline, PlacementIsInterpolatedBetweenKeys) {
  movie::TimelineChild child;
  child.first = 1;
  child.last = 12;
  // Frame 2 is a quarter of the way from key 1 to key 5: x is 25, scaleX 1.25, and rotation 170 -
  // 340 / 4 = 85. Frame 7 is halfway from 5 to 9: y is 20 and alpha 0.5. Outside the keys the
  // nearest one holds.
  child.keys = {{1, {0, 0, 1, 1, 170, 1}}, {5, {100, 0, 2, 1, -170, 1}}, {9, {100, 40, 2, 1, -170, 0}}};
  const std::vector<std::pair<int, Placement>> cases = {
      {0, {0, 0, 1, 1, 170, 1}},  // before the first key
      {1, {0, 0, 1, 1, 170, 1}},
      // Rotation goes the plain way, through 0, not the short way round through 180.
      {2, {25, 0, 1.25, 1, 85, 1}},
      {3, {50, 0, 1.5, 1, 0, 1}},
      {5, {100, 0, 2, 1, -170, 1}},
      {7, {100, 20, 2, 1, -170, 0.5}},
      {9, {100, 40, 2, 1, -170, 0}},
      {12, {100, 40, 2, 1, -170, 0}},  // after the last key
  };
  // The keys are four frames apart, so each step is a quarter, which a double holds exactly. That
  // is what allows a comparison without tolerance; three or five frames apart would bring in
  // rounding.
  for (const auto& [frame, expected] : cases) EXPECT_EQ(child.placementAt(frame), expected) << "frame " << frame;

  movie::TimelineChild still;
  // A single key has no next key to move towards, so it holds on later frames too.
  still.keys = {{1, {5, 6, 1, 1, 0, 1}}};
  EXPECT_EQ(still.placementAt(3), (Placement{5, 6, 1, 1, 0, 1}));
}

// Loading works out the placement of every frame of a moving child's span once; reading it gives what the
// keys give, from the span's first frame to its last.
TEST(MovieTimeline, PlacementsAreWorkedOutOnLoadForEveryFrameOfTheSpan) {
  // The first child has its last key on frame 7 but stays until frame 8, so the table must go on
  // past the keys. The second has one key without a frame number, which then falls on the child's
  // first frame.
  const auto library = Library::loadTexts({{"moving.json", symbolA(R"("frames": 10, "children": [
    {"symbol": "A2", "frames": [3, 8], "keys": [{"frame": 3, "x": 0}, {"frame": 7, "x": 40, "alpha": 0.5}]},
    {"symbol": "A2", "keys": [{"x": 5}]}])")}});
  const movie::TimelineChild& moving = library->symbol("A")->children[0];
  // One entry for each frame from 3 to 8, both included: 8 - 3 + 1 = 6.
  ASSERT_EQ(moving.placements.size(), 6u);
  // Between frames 3 and 7 each step adds 10 to x and takes 0.125 from alpha. Frame 8 repeats
  // frame 7.
  const std::vector<std::pair<int, Placement>> cases = {
      {3, {0, 0, 1, 1, 0, 1}},      {4, {10, 0, 1, 1, 0, 0.875}}, {5, {20, 0, 1, 1, 0, 0.75}},
      {6, {30, 0, 1, 1, 0, 0.625}}, {7, {40, 0, 1, 1, 0, 0.5}},   {8, {40, 0, 1, 1, 0, 0.5}},
  };
  for (const auto& [frame, expected] : cases) EXPECT_EQ(moving.placementAt(frame), expected) << "frame " << frame;
  const movie::TimelineChild& still = library->symbol("A")->children[1];
  // A child that does not move gets no table; placementAt falls back to its single key.
  EXPECT_TRUE(still.placements.empty());
  EXPECT_EQ(still.placementAt(4), (Placement{5, 0, 1, 1, 0, 1}));
}

TEST(MovieShapes, ContainsTestsFilledAreasAndStrokeBands) {
  // Outlines and filled shapes of the same size stand side by side, so that a filled test used for
  // an outline, or the reverse, shows up at once.
  const auto library = Library::loadTexts({{"shapes.json", symbolA(R"("shapes": [
    {"type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#000"},
    {"type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "stroke": {"width": 2}},
    {"type": "ellipse", "cx": 0, "cy": 0, "rx": 20, "ry": 10, "fill": "#000"},
    {"type": "ellipse", "cx": 0, "cy": 0, "rx": 20, "ry": 10, "stroke": {"width": 4}},
    {"type": "polygon", "points": [0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30], "fill": "#000"},
    {"type": "polygon", "points": [0, -10, 5.878, 8.090, -9.511, -3.090, 9.511, -3.090, -5.878, 8.090],
     "fill": "#000"},
    {"type": "polygon", "points": [0, 0, 10, 0, 0, 10], "stroke": {"width": 2}},
    {"type": "polyline", "points": [0, 0, 10, 0, 10, 10], "stroke": {"width": 4}},
    {"type": "text", "x": 0, "y": 0, "w": 50, "h": 20, "text": "Play"}])")}});
  const std::vector<Shape>& shapes = library->symbol("A")->shapes;
  // These are indexes into the shapes above, in the order of the JSON. A new shape must be added
  // at the same place in both.
  enum { kRect, kRectOutline, kEllipse, kEllipseOutline, kU, kStar, kTriangleOutline, kLine, kText };
  struct Case {
    int shape;
    double x, y;
    bool inside;
  };
  // Points lie just inside and just outside each edge. A stroke covers half its width on either
  // side: the width 2 outline at x 0 takes in 0.9 and -0.9 but not -1.1. For the filled ellipse,
  // (15, 8) gives 225/400 + 64/100 = 1.2025, more than 1 and so outside. A line's stroke also
  // reaches past its end, to -1.9. The point (5, 5) lies on the straight line between the
  // polyline's two ends, so it would hit if the line were closed.
  const std::vector<Case> cases = {
      {kRect, 5, 5, true},
      {kRect, 10, 10, true},
      {kRect, 10.1, 5, false},
      {kRectOutline, 5, 5, false},  // hollow
      {kRectOutline, 0.9, 5, true},
      {kRectOutline, -0.9, 5, true},
      {kRectOutline, -1.1, 5, false},
      {kRectOutline, 5, 10.9, true},
      {kEllipse, 19.9, 0, true},
      {kEllipse, 0, -9.9, true},
      {kEllipse, 15, 8, false},  // inside the bounds, outside the curve
      {kEllipse, 20.1, 0, false},
      {kEllipseOutline, 0, 0, false},
      {kEllipseOutline, 21.9, 0, true},
      {kEllipseOutline, 22.1, 0, false},
      {kEllipseOutline, 18.1, 0, true},
      {kEllipseOutline, 17.9, 0, false},
      {kEllipseOutline, 0, 8.1, true},
      {kEllipseOutline, 0, 7.9, false},
      {kU, 15, 5, true},                  // the bar
      {kU, 5, 20, true},                  // a leg
      {kU, 15, 20, false},                // the notch between the legs
      {kStar, 0, -8, true},               // a point
      {kStar, 0, 0, false},               // the middle crosses the outline twice
      {kTriangleOutline, 5, 5, true},     // on the slanted side
      {kTriangleOutline, -0.9, 5, true},  // on the side that closes the outline
      {kTriangleOutline, 3, 3, false},    // not filled
      {kLine, 5, 1.9, true},
      {kLine, 5, -1.9, true},
      {kLine, 5, 2.1, false},
      {kLine, 11.9, 5, true},
      {kLine, -1.9, 0, true},
      {kLine, -2.1, 0, false},
      {kLine, 5, 5, false},  // a polyline is not closed
      {kText, 25, 10, true},
      {kText, 50, 20, true},
      {kText, 51, 10, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shapes[size_t(c.shape)].contains(c.x, c.y), c.inside)
        << "shape " << c.shape << " at " << c.x << ", " << c.y;
}

TEST(MovieShapes, AnEllipseOutlineIsABandAlongTheCurve) {
  // Off the axes the band follows the curve's normal, for a round and a long ellipse.
  for (const auto& [rx, ry] : {std::pair(10.0, 10.0), std::pair(40.0, 8.0)}) {
    // std::to_string writes a plain decimal such as 10.000000, which JSON accepts.
    const auto library = Library::loadTexts({{"e.json", symbolA(R"("shapes": [{"type": "ellipse", "cx": 0, "cy": 0,
        "rx": )" + std::to_string(rx) + R"(, "ry": )" + std::to_string(ry) +
                                                                R"(, "stroke": {"width": 2}}])")}});
    const Shape& ring = library->symbol("A")->shapes[0];
    // Nine angles, from 0.1 to 5.7, go once round the curve.
    for (double angle = 0.1; angle < 6.3; angle += 0.7) {
      const double px = rx * std::cos(angle), py = ry * std::sin(angle);
      // The normal of an ellipse at this point runs along (ry cos, rx sin), not along the line
      // from the centre; the two agree only on a circle or on the axes. Dividing by the length n
      // makes an offset a true distance.
      const double nx = ry * std::cos(angle), ny = rx * std::sin(angle), n = std::hypot(nx, ny);
      for (const double offset : {-0.95, 0.0, 0.95})
        EXPECT_TRUE(ring.contains(px + offset * nx / n, py + offset * ny / n));
      // Half the stroke is 1, so 0.95 is inside the band and 1.05 outside. On the inner side this
      // holds while the tightest bend, of radius ry * ry / rx, stays above 1.05; for 40 by 8 it is
      // 1.6. A thinner ellipse would bring an inner point closer to another part of the curve.
      for (const double offset : {-1.05, 1.05}) EXPECT_FALSE(ring.contains(px + offset * nx / n, py + offset * ny / n));
    }
  }
}

TEST(MovieShapes, BoundsIncludeHalfTheStroke) {
  const auto library = Library::loadTexts({{"b.json", symbolA(R"("shapes": [
    {"type": "polygon", "points": [-3, 4, 10, -2, 6, 9], "fill": "#000", "stroke": {"width": 3}},
    {"type": "text", "x": 1, "y": 2, "w": 30, "h": 10, "text": ""}])")}});
  const auto& shapes = library->symbol("A")->shapes;
  // Half of the width 3 goes round the extreme points: -3 - 1.5 = -4.5, -2 - 1.5 = -3.5, 10 + 1.5
  // = 11.5 and 9 + 1.5 = 10.5.
  EXPECT_EQ(shapes[0].bounds.left, -4.5);
  EXPECT_EQ(shapes[0].bounds.top, -3.5);
  EXPECT_EQ(shapes[0].bounds.right, 11.5);
  EXPECT_EQ(shapes[0].bounds.bottom, 10.5);
  // A text without stroke keeps its plain box, 1 + 30 = 31 by 2 + 10 = 12, even when the text is
  // empty.
  EXPECT_EQ(shapes[1].bounds.left, 1);
  EXPECT_EQ(shapes[1].bounds.top, 2);
  EXPECT_EQ(shapes[1].bounds.right, 31);
  EXPECT_EQ(shapes[1].bounds.bottom, 12);
}

// Loads the real assets, so an error in any of their JSON files fails here with a message that
// names the file. The names, frames and label checked below must change together with those
// assets.
TEST(MovieAssets, TheShippedMovieLoads) {
  // The macro has to expand to a string literal, because it is joined to the path at compile time.
  const auto library = Library::loadDirectory(VANTOR_SOURCE_DIR "/assets/movie");
  EXPECT_EQ(library->documentClass(), "com.brimwick.vantor.Main");
  EXPECT_EQ(library->frameRate(), 30);
  EXPECT_EQ(library->width(), 1212);
  EXPECT_EQ(library->height(), 767);

  const Symbol* main = library->symbol("com.brimwick.vantor.Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->frames, 5);
  EXPECT_EQ(main->frameOfLabel("navigator"), 5);
  // Returns the first child with the name, or nullptr, so each result is asserted before use. The
  // pointer leads into the library, which must outlive it.
  const auto child = [&](std::string_view name) -> const movie::TimelineChild* {
    for (const auto& c : main->children)
      if (c.name == name) return &c;
    return nullptr;
  };
  const movie::TimelineChild* preloader = child("preloaderMc");
  ASSERT_NE(preloader, nullptr);
  EXPECT_EQ(preloader->symbol->base, Base::MovieClip);
  // Frames 1 to 5 are the whole timeline, so the child is present on every frame of the main
  // symbol.
  EXPECT_EQ(std::pair(preloader->first, preloader->last), std::pair(1, 5));
  const movie::TimelineChild* test = child("test");
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->symbolName, "main_mobile_fla:testText");
  EXPECT_EQ(test->symbol->base, Base::TextField);
  EXPECT_EQ(std::pair(test->first, test->last), std::pair(1, 5));
}

}  // namespace
