/*
 * Checks how script text becomes script lines, and how a queue hands those lines out frame by
 * frame. For good scripts, each parsed line is turned back into a short text, so that one string
 * comparison covers its line number, frame, command and arguments. Bad scripts must throw a
 * ScriptError whose whole message matches, including the file name and line number. The queue test
 * mixes parsed lines with lines added while the queue is being emptied, and takes the frames in
 * rising order.
 */
#include "Script.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vantor {
namespace {

using Op = ScriptLine::Op;

// The path decides: if it is set, x and y are not shown. Numbers go through a stream's default
// format, so ".5" in a script is expected back as "0.5" and "1e2" as "100". That format keeps six
// significant digits, so a case with a longer number would not come back exactly.
std::string show(const ScriptPoint& p) {
  std::ostringstream out;
  if (p.path)
    out << *p.path;
  else
    out << p.x << "," << p.y;
  return out.str();
}

// One parsed line as "LINE@FRAME command arguments", holding only the fields the command uses.
std::string show(const ScriptLine& l) {
  std::ostringstream out;
  out << l.line << "@" << l.frame << " ";
  // There is no default case, so a compiler that warns about unhandled enumerators will point here
  // when a command is added to Op. Without a case of its own, a command would show only its line
  // number and frame.
  switch (l.op) {
    // Commands with a single point keep it in "from"; "to" and "steps" matter only to a drag.
    case Op::Press: out << "press " << show(l.from); break;
    case Op::Move: out << "move " << show(l.from); break;
    case Op::Release: out << "release " << show(l.from); break;
    case Op::Tap: out << "tap " << show(l.from); break;
    case Op::Drag: out << "drag " << show(l.from) << " " << show(l.to) << " " << l.steps; break;
    case Op::Resize: out << "resize " << l.width << "x" << l.height; break;
    case Op::Deactivate: out << "deactivate"; break;
    case Op::Activate: out << "activate"; break;
    case Op::Screenshot: out << "screenshot " << l.file; break;
    case Op::Dump: out << "dump " << l.file; break;
  }
  return out.str();
}

// Keeps the order parseScript returns, so the expected lists also check the sorting by frame. An
// error is not caught here and fails the test that called.
std::vector<std::string> parsed(std::string_view text) {
  std::vector<std::string> lines;
  for (const ScriptLine& line : parseScript(text, "in.txt")) lines.push_back(show(line));
  return lines;
}

struct ScriptCase {
  std::string text;
  // In the order of the frames, not of the text; empty when the script holds no command.
  std::vector<std::string> expected;
};

// One test body serves all the groups below. A new case needs only an entry in a group's list.
class ScriptGood : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptGood, Parses) { EXPECT_EQ(parsed(GetParam().text), GetParam().expected); }

// Besides one plain use of each command, these hold edges that must be accepted: a script with no
// text, a negative coordinate, an exponent, a number without a leading zero, and a portrait size
// of 4320 x 7680, which is exactly the 33177600 pixels allowed.
INSTANTIATE_TEST_SUITE_P(Commands, ScriptGood,
                         testing::Values(ScriptCase{"", {}}, ScriptCase{"1 press 10 20", {"1@1 press 10,20"}},
                                         ScriptCase{"2 move -3.5 1e2", {"1@2 move -3.5,100"}},
                                         ScriptCase{"3 release .5 0", {"1@3 release 0.5,0"}},
                                         ScriptCase{"4 tap 512 384", {"1@4 tap 512,384"}},
                                         ScriptCase{"5 drag 1 2 3 4 10", {"1@5 drag 1,2 3,4 10"}},
                                         ScriptCase{"6 resize 800 600", {"1@6 resize 800x600"}},
                                         ScriptCase{"6 resize 4320 7680", {"1@6 resize 4320x7680"}},
                                         ScriptCase{"7 deactivate", {"1@7 deactivate"}},
                                         ScriptCase{"8 activate", {"1@8 activate"}},
                                         ScriptCase{"9 screenshot out/a.png", {"1@9 screenshot out/a.png"}},
                                         ScriptCase{"10 dump list.json", {"1@10 dump list.json"}}));

// The last frame a line may reach, a drag's release included.
INSTANTIATE_TEST_SUITE_P(LastFrame, ScriptGood,
                         testing::Values(ScriptCase{"2147483647 tap 1 2", {"1@2147483647 tap 1,2"}},
                                         ScriptCase{"2147483642 drag 0 0 1 1 5", {"1@2147483642 drag 0,0 1,1 5"}}));

// A path takes one argument and a pair of coordinates takes two, so a drag may have three, four or
// five arguments. In "1 drag 1 2 Main.b 3" the first two numbers are the start, the path is the
// end, and 3 is left for the steps.
INSTANTIATE_TEST_SUITE_P(Paths, ScriptGood,
                         testing::Values(ScriptCase{"1 tap Main.Navigator.Home.playBut",
                                                    {"1@1 tap Main.Navigator.Home.playBut"}},
                                         ScriptCase{"1 press stage", {"1@1 press stage"}},
                                         ScriptCase{"1 drag Main.a Main.b 3", {"1@1 drag Main.a Main.b 3"}},
                                         ScriptCase{"1 drag 1 2 Main.b 3", {"1@1 drag 1,2 Main.b 3"}},
                                         ScriptCase{"1 drag Main.a 3 4 1", {"1@1 drag Main.a 3,4 1"}}));

INSTANTIATE_TEST_SUITE_P(
    Layout, ScriptGood,
    testing::Values(
        // Comments, blank lines, tabs and CR-LF endings; line numbers count every line.
        ScriptCase{"# a demo\n\n  1 tap 1 2   # the middle\r\n\t2\tactivate\t\n   \n#3 tap 5 5\n4 dump d.json#x",
                   {"3@1 tap 1,2", "4@2 activate", "7@4 dump d.json"}},
        ScriptCase{"1 tap 1 2\n", {"1@1 tap 1,2"}},
        // Sorted by frame; lines of one frame keep the file's order.
        ScriptCase{"5 tap 1 1\n2 tap 2 2\n5 tap 3 3\n2 tap 4 4\n1 activate",
                   {"5@1 activate", "2@2 tap 2,2", "4@2 tap 4,4", "1@5 tap 1,1", "3@5 tap 3,3"}}));

// For one frame the script's lines come first, then the added ones in the order they were added.
// An empty queue is not finished for good: lines can still be added to it.
TEST(ScriptQueueTest, EachFrameGivesItsScriptLinesThenTheAddedOnesUntilNoneIsLeft) {
  ScriptQueue queue(parseScript("5 deactivate\n1 tap 1 1\n3 tap 3 3\n3 activate\n", "in.txt"));
  auto added = [&](int frame, double x) {
    ScriptLine move;
    // The line number is left as it was made and shows as 0, which tells added lines from the
    // script's own in the expected lists.
    move.frame = frame;
    move.op = Op::Move;
    move.from = ScriptPoint{std::nullopt, x, x};
    queue.add(move);
  };
  auto take = [&](int frame) {
    std::vector<std::string> lines;
    for (const ScriptLine& line : queue.take(frame)) lines.push_back(show(line));
    return lines;
  };
  // Added for a later frame before any frame is taken: it must wait for frame 3 and still come
  // after the script's lines there.
  added(3, 30);
  EXPECT_EQ(take(1), std::vector<std::string>{"2@1 tap 1,1"});
  EXPECT_EQ(take(2), std::vector<std::string>{});
  added(4, 40);
  // Added after the line for frame 4, so lines need not be added in the order of their frames.
  added(3, 31);
  EXPECT_EQ(take(3), (std::vector<std::string>{"3@3 tap 3,3", "4@3 activate", "0@3 move 30,30", "0@3 move 31,31"}));
  EXPECT_EQ(take(4), std::vector<std::string>{"0@4 move 40,40"});
  // The script's first line, at frame 5, is still waiting although frames 1 to 4 have been taken.
  EXPECT_FALSE(queue.empty());
  EXPECT_EQ(take(5), std::vector<std::string>{"1@5 deactivate"});
  EXPECT_TRUE(queue.empty()) << "the window closes once the script is done";
  added(7, 70);
  EXPECT_FALSE(queue.empty());
  // Frame 6 was never asked for, so frames without lines may be skipped.
  EXPECT_EQ(take(7), std::vector<std::string>{"0@7 move 70,70"});
  EXPECT_TRUE(queue.empty());
}

struct BadScriptCase {
  std::string text;
  std::string message;  // the whole message, after "in.txt:"
};

// The counterpart of ScriptGood for refused scripts, with its own groups of cases.
class ScriptBad : public testing::TestWithParam<BadScriptCase> {};

TEST_P(ScriptBad, Throws) {
  // The try block is written out because the message matters as well as the type. Comparing what()
  // with a std::string compares the text, not the pointers.
  try {
    parseScript(GetParam().text, "in.txt");
    ADD_FAILURE() << "no error";
  } catch (const ScriptError& error) { EXPECT_EQ(error.what(), "in.txt:" + GetParam().message); }
}

// A frame that is a whole number but out of range gets a different message from one that is not a
// whole number. In the last case the comment is cut off first, which leaves a frame without a
// command.
INSTANTIATE_TEST_SUITE_P(Frames, ScriptBad,
                         testing::Values(BadScriptCase{"0 tap 1 2", "1: frame must be positive, got 0"},
                                         BadScriptCase{"-4 tap 1 2", "1: frame must be positive, got -4"},
                                         BadScriptCase{"x tap 1 2", "1: bad frame 'x': expected a positive whole number"},
                                         BadScriptCase{"1.5 tap 1 2", "1: bad frame '1.5': expected a positive whole number"},
                                         BadScriptCase{"99999999999 tap 1 2",
                                                       "1: frame 99999999999 is past the last frame, 2147483647"},
                                         BadScriptCase{"tap 1 2", "1: bad frame 'tap': expected a positive whole number"},
                                         BadScriptCase{"3", "1: missing command after the frame"},
                                         BadScriptCase{"3 # tap 1 2", "1: missing command after the frame"}));

INSTANTIATE_TEST_SUITE_P(Commands, ScriptBad,
                         testing::Values(BadScriptCase{"1 jump 1 2", "1: unknown command 'jump'"},
                                         BadScriptCase{"1 Tap 1 2", "1: unknown command 'Tap'"},
                                         // The line number counts comments and blank lines before it.
                                         BadScriptCase{"# intro\n\n1 tap 1 2\n2 wait", "4: unknown command 'wait'"},
                                         BadScriptCase{"1 deactivate now", "1: deactivate: extra argument 'now'"},
                                         BadScriptCase{"1 activate 1", "1: activate: extra argument '1'"},
                                         BadScriptCase{"1 screenshot", "1: screenshot: missing FILE"},
                                         BadScriptCase{"1 dump a.json b.json", "1: dump: extra argument 'b.json'"}));

// The kind of point decides what is missing or extra: "press 3" has begun a pair and lacks its Y,
// while "release Main.a 5" is complete after the path, so the 5 is extra. Infinities and "nan" are
// read as numbers and refused for not being finite; "1e999" is too large for a double and is
// refused as a bad number.
INSTANTIATE_TEST_SUITE_P(Points, ScriptBad,
                         testing::Values(BadScriptCase{"1 tap", "1: tap: missing point (X Y or PATH)"},
                                         BadScriptCase{"1 press 3", "1: press: missing Y of the point"},
                                         BadScriptCase{"1 move 3 4 5", "1: move: extra argument '5'"},
                                         BadScriptCase{"1 release Main.a 5", "1: release: extra argument '5'"},
                                         BadScriptCase{"1 tap 3 abc", "1: tap: bad number 'abc' for Y of the point"},
                                         BadScriptCase{"1 tap 3x 4", "1: tap: bad number '3x' for X of the point"},
                                         BadScriptCase{"1 tap +3 4", "1: tap: bad number '+3' for X of the point"},
                                         BadScriptCase{"1 tap -inf 4",
                                                       "1: tap: bad number '-inf' for X of the point: expected a finite number"},
                                         BadScriptCase{"1 tap nan 2",
                                                       "1: tap: bad number 'nan' for X of the point: expected a finite number"},
                                         BadScriptCase{"1 move 2 Infinity",
                                                       "1: move: bad number 'Infinity' for Y of the point: expected a finite number"},
                                         BadScriptCase{"1 tap 1 1e999", "1: tap: bad number '1e999' for Y of the point"},
                                         BadScriptCase{"1 tap Main..a", "1: tap: bad PATH 'Main..a': a step is empty"},
                                         BadScriptCase{"1 tap Main.", "1: tap: bad PATH 'Main.': a step is empty"}));

// What a resize of a bad size is told, after the size.
const std::string kBadSize =
    "': expected W H, each from 1 to 16384, at most 33177600 pixels (7680x4320) in all (e.g. 1024 768)";

// The limits are tested from just outside. 2147483643 + 5 is 2147483648, one past the last frame,
// while the same drag one frame earlier is among the good cases. 4320 x 7681 is 33181920 pixels,
// one row too many. Step counts of 0, -2 and 5000000 are refused by range, but 99999999999 has its
// own message. The shared ending kBadSize starts with the closing quote, so each case supplies
// only the opening quote and the size.
INSTANTIATE_TEST_SUITE_P(
    DragAndResize, ScriptBad,
    testing::Values(
        BadScriptCase{"1 drag", "1: drag: missing start point (X Y or PATH)"},
        BadScriptCase{"1 drag 1 2", "1: drag: missing end point (X Y or PATH)"},
        BadScriptCase{"1 drag 1 2 3", "1: drag: missing Y of the end point"},
        BadScriptCase{"1 drag 1 2 3 4", "1: drag: missing N (steps)"},
        BadScriptCase{"1 drag Main.a Main.b", "1: drag: missing N (steps)"},
        BadScriptCase{"1 drag 1 2 3 4 5 6", "1: drag: extra argument '6'"},
        BadScriptCase{"1 drag 1 2 3 x 5", "1: drag: bad number 'x' for Y of the end point"},
        BadScriptCase{"1 drag 1 2 3 4 0", "1: drag: steps must be from 1 to 10000, got 0"},
        BadScriptCase{"1 drag 1 2 3 4 -2", "1: drag: steps must be from 1 to 10000, got -2"},
        BadScriptCase{"1 drag 0 0 1 1 5000000", "1: drag: steps must be from 1 to 10000, got 5000000"},
        BadScriptCase{"1 drag 1 2 3 4 2.5", "1: drag: bad number '2.5' for N (steps): expected a whole number"},
        BadScriptCase{"1 drag 1 2 3 4 99999999999", "1: drag: number 99999999999 for N (steps) is too large"},
        // The release of a drag near the last frame would come after it.
        BadScriptCase{"2147483647 drag 0 0 1 1 5",
                      "1: drag: its release at frame 2147483652 is past the last frame, 2147483647"},
        BadScriptCase{"2147483643 drag 0 0 1 1 5",
                      "1: drag: its release at frame 2147483648 is past the last frame, 2147483647"},
        BadScriptCase{"1 resize 800", "1: resize: missing H"}, BadScriptCase{"1 resize 800 600 1", "1: resize: extra argument '1'"},
        BadScriptCase{"1 resize 0 600", "1: resize: bad size '0 600" + kBadSize},
        BadScriptCase{"1 resize 800 -1", "1: resize: bad size '800 -1" + kBadSize},
        BadScriptCase{"1 resize 40000 10", "1: resize: bad size '40000 10" + kBadSize},
        BadScriptCase{"1 resize 10 16385", "1: resize: bad size '10 16385" + kBadSize},
        // More pixels than an 8K screen's.
        BadScriptCase{"1 resize 16384 16384", "1: resize: bad size '16384 16384" + kBadSize},
        BadScriptCase{"1 resize 4320 7681", "1: resize: bad size '4320 7681" + kBadSize},
        BadScriptCase{"1 resize w 600", "1: resize: bad number 'w' for W: expected a whole number"}));

}  // namespace
}  // namespace vantor
