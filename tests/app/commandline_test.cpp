/*
 * Checks the command line parser through text: accepted arguments are turned into a short summary
 * of what they changed, and refused ones must throw a UsageError with an exact message. Both run
 * as tables in which each row is a test of its own, with the refusals grouped by cause. The last
 * tests search the usage text, which has to stay in step with the options and script commands.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vantor {
namespace {

// The fields that differ from the defaults, e.g. "screen=800x600 headless frames=5".
std::string changes(const Options& o) {
  const Options d;
  std::ostringstream out;
  auto path = [&](const char* name, const std::optional<std::filesystem::path>& p) {
    if (p) out << " " << name << "='" << p->string() << "'";
  };
  path("assets", o.assets);
  path("dataDir", o.dataDir);
  if (o.screenWidth != d.screenWidth || o.screenHeight != d.screenHeight)
    out << " screen=" << o.screenWidth << "x" << o.screenHeight;
  // A seed equal to the default would not show, so the row expecting "seed=0" passes only while
  // the default is another number.
  if (o.seed != d.seed) out << " seed=" << o.seed;
  path("trace", o.trace);
  if (o.headless) out << " headless";
  if (o.frames) out << " frames=" << *o.frames;
  path("input", o.input);
  path("screenshot", o.screenshot);
  if (o.fullscreen) out << " fullscreen";
  if (o.help) out << " help";
  std::string text = out.str();
  // Every part starts with a space, so the first one is cut off. Empty text is returned as it is,
  // because substr(1) would throw on it.
  return text.empty() ? text : text.substr(1);
}

struct GoodCase {
  std::vector<std::string> args;
  // The order is that of changes(), not of the arguments: a seed given before a screen still comes
  // after it.
  std::string expected;  // changes() of the result
};

class CommandLineGood : public testing::TestWithParam<GoodCase> {};

TEST_P(CommandLineGood, Parses) { EXPECT_EQ(changes(parseCommandLine(GetParam().args)), GetParam().expected); }

// Some rows sit exactly on a limit: 7680 x 4320 and 16384 x 2025 both make 33177600 pixels, 16384
// is the longest side, and 18446744073709551615 is 2^64-1, the largest seed.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineGood,
    testing::Values(
        GoodCase{{}, ""}, GoodCase{{"--assets", "some/dir"}, "assets='some/dir'"},
        GoodCase{{"--assets=some/dir"}, "assets='some/dir'"}, GoodCase{{"--data-dir", "/tmp/d"}, "dataDir='/tmp/d'"},
        GoodCase{{"--screen", "800x600"}, "screen=800x600"}, GoodCase{{"--screen=1x16384"}, "screen=1x16384"},
        GoodCase{{"--screen", "7680x4320"}, "screen=7680x4320"},
        GoodCase{{"--screen", "16384x2025"}, "screen=16384x2025"},
        GoodCase{{"--seed", "0"}, "seed=0"}, GoodCase{{"--seed=18446744073709551615"}, "seed=18446744073709551615"},
        GoodCase{{"--trace", "t.txt"}, "trace='t.txt'"},
        // Only the first '=' splits; a lone '-' is a value, not an option.
        GoodCase{{"--trace=a=b"}, "trace='a=b'"}, GoodCase{{"--trace", "-"}, "trace='-'"},
        GoodCase{{"--fullscreen"}, "fullscreen"}, GoodCase{{"--help"}, "help"}, GoodCase{{"--headless"}, "headless"},
        GoodCase{{"--headless", "--frames", "300", "--input=in.txt", "--screenshot", "s.png"},
                 "headless frames=300 input='in.txt' screenshot='s.png'"},
        // The headless-only options may come before --headless.
        GoodCase{{"--frames=1", "--headless"}, "headless frames=1"},
        // A later value wins.
        GoodCase{{"--seed", "5", "--seed=7", "--screen", "10x20", "--screen", "30x40"}, "screen=30x40 seed=7"}));

struct BadCase {
  std::vector<std::string> args;
  std::string message;  // the whole message
};

class CommandLineBad : public testing::TestWithParam<BadCase> {};

// Getting past the parse is a failure that shows what was understood. An exception of another type
// is not caught here, and gtest reports it as a failure too.
TEST_P(CommandLineBad, Throws) {
  const BadCase& c = GetParam();
  try {
    Options options = parseCommandLine(c.args);
    ADD_FAILURE() << "no error; parsed '" << changes(options) << "'";
  } catch (const UsageError& error) { EXPECT_EQ(error.what(), c.message); }
}

// Begins with the quote that closes the refused value: a row adds it to "bad --screen '800" to get
// the whole message.
const std::string kBadScreen =
    "': expected WxH, each from 1 to 16384, at most 33177600 pixels (7680x4320) in all (e.g. 1024x768)";

// The name is reported without its "=1", case matters, and "--" is refused as a name instead of
// ending the options. With its single dash "-h" is a stray argument, like the "2" left over after
// --seed took "1".
INSTANTIATE_TEST_SUITE_P(Unknown, CommandLineBad,
                         testing::Values(BadCase{{"--bogus"}, "unknown option '--bogus'"},
                                         BadCase{{"--bogus=1"}, "unknown option '--bogus'"},
                                         BadCase{{"--Headless"}, "unknown option '--Headless'"},
                                         BadCase{{"--"}, "unknown option '--'"},
                                         BadCase{{"-h"}, "unexpected argument '-h'"},
                                         BadCase{{"--seed", "1", "2"}, "unexpected argument '2'"}));

// An empty value after '=' counts as none, and a following "--headless" is not taken as the value.
// A flag refuses even an empty value, as "--help=" shows.
INSTANTIATE_TEST_SUITE_P(Values, CommandLineBad,
                         testing::Values(BadCase{{"--trace"}, "--trace needs a value (FILE)"},
                                         BadCase{{"--trace="}, "--trace needs a value (FILE)"},
                                         BadCase{{"--assets", "--headless"}, "--assets needs a value (DIR)"},
                                         BadCase{{"--screen"}, "--screen needs a value (WxH)"},
                                         BadCase{{"--headless=yes"}, "--headless takes no value"},
                                         BadCase{{"--help="}, "--help takes no value"}));

// The whole text must be a number, so "10s", "1.5" and a leading space fail. Just past the limits,
// 7681 x 4320 is 33181920 pixels, 16384 x 2026 is 33193984, the seed is 2^64 and the frame count
// 2^31; they must be refused, not wrapped. "-1" is taken as a value, so the complaint is about the
// number. The --frames rows include --headless to keep the mode rule out of it.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CommandLineBad,
    testing::Values(BadCase{{"--screen", "800"}, "bad --screen '800" + kBadScreen},
                    BadCase{{"--screen", "800x"}, "bad --screen '800x" + kBadScreen},
                    BadCase{{"--screen", "x600"}, "bad --screen 'x600" + kBadScreen},
                    BadCase{{"--screen", "800X600"}, "bad --screen '800X600" + kBadScreen},
                    BadCase{{"--screen", "800x600x2"}, "bad --screen '800x600x2" + kBadScreen},
                    BadCase{{"--screen", "0x600"}, "bad --screen '0x600" + kBadScreen},
                    BadCase{{"--screen", "800x0"}, "bad --screen '800x0" + kBadScreen},
                    BadCase{{"--screen", "-800x600"}, "bad --screen '-800x600" + kBadScreen},
                    BadCase{{"--screen", "16385x600"}, "bad --screen '16385x600" + kBadScreen},
                    BadCase{{"--screen", "800x99999999999"}, "bad --screen '800x99999999999" + kBadScreen},
                    // More pixels than an 8K screen's: a frame of 16384 x 16384 would take 1 GB.
                    BadCase{{"--screen", "16384x16384"}, "bad --screen '16384x16384" + kBadScreen},
                    BadCase{{"--screen", "7681x4320"}, "bad --screen '7681x4320" + kBadScreen},
                    BadCase{{"--screen", "16384x2026"}, "bad --screen '16384x2026" + kBadScreen},
                    BadCase{{"--screen", "8.5x6"}, "bad --screen '8.5x6" + kBadScreen},
                    BadCase{{"--screen", " 800x600"}, "bad --screen ' 800x600" + kBadScreen},
                    BadCase{{"--seed", "-1"}, "bad --seed '-1': expected a whole number from 0 to 2^64-1"},
                    BadCase{{"--seed", "1.5"}, "bad --seed '1.5': expected a whole number from 0 to 2^64-1"},
                    BadCase{{"--seed", "abc"}, "bad --seed 'abc': expected a whole number from 0 to 2^64-1"},
                    BadCase{{"--seed=18446744073709551616"},
                            "bad --seed '18446744073709551616': expected a whole number from 0 to 2^64-1"},
                    BadCase{{"--headless", "--frames", "0"}, "bad --frames '0': expected a positive whole number"},
                    BadCase{{"--headless", "--frames", "-3"}, "bad --frames '-3': expected a positive whole number"},
                    BadCase{{"--headless", "--frames", "2147483648"},
                            "bad --frames '2147483648': expected a positive whole number"},
                    BadCase{{"--headless", "--frames", "10s"},
                            "bad --frames '10s': expected a positive whole number"}));

// --fullscreen is refused on either side of --headless, and "--frames=1 --headless" passes in the
// good table, so these rules depend on the whole line, not on what was read so far.
INSTANTIATE_TEST_SUITE_P(
    Modes, CommandLineBad,
    testing::Values(BadCase{{"--frames", "5"}, "--frames needs --headless"},
                    BadCase{{"--input", "in.txt"}, "--input needs --headless"},
                    BadCase{{"--screenshot", "s.png"}, "--screenshot needs --headless"},
                    BadCase{{"--fullscreen", "--headless"}, "--fullscreen cannot be used with --headless"},
                    BadCase{{"--headless", "--fullscreen"}, "--fullscreen cannot be used with --headless"}));

// The line break and two spaces pin the option to the start of a line, and the space after it
// keeps "--seed N" from matching a longer word such as "--seed NUM".
TEST(CommandLineUsage, ListsEveryOptionOnItsOwnLine) {
  std::string usage = usageText();
  for (std::string option : {"--assets DIR", "--data-dir DIR", "--screen WxH", "--seed N", "--trace FILE",
                             "--fullscreen", "--headless", "--frames N", "--input FILE", "--screenshot FILE", "--help"})
    EXPECT_NE(usage.find("\n  " + option + " "), std::string::npos) << option << " in\n" << usage;
}

TEST(CommandLineUsage, SaysTheLimitsOfTheScreen) {
  const std::string usage = usageText();
  const size_t screen = usage.find("\n  --screen WxH ");
  // Without this check, npos would make substr() throw. The text cut out ends at the --seed entry,
  // which has to come right after --screen for only that entry to be searched.
  ASSERT_NE(screen, std::string::npos);
  const std::string text = usage.substr(screen, usage.find("\n  --seed") - screen);
  EXPECT_NE(text.find("16384"), std::string::npos) << text;
  EXPECT_NE(text.find("33177600 pixels"), std::string::npos) << text;
}

// The "<frame> " in front keeps "activate" from being found inside "deactivate".
TEST(CommandLineUsage, ListsEveryScriptCommand) {
  std::string usage = usageText();
  for (std::string command : {"press X Y", "move X Y", "release X Y", "tap X Y", "drag X1 Y1 X2 Y2 N", "resize W H",
                              "deactivate", "activate", "screenshot FILE", "dump FILE"})
    EXPECT_NE(usage.find("<frame> " + command), std::string::npos) << command << " in\n" << usage;
}

}  // namespace
}  // namespace vantor
