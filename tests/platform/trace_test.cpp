/*
 * Checks that a trace call joins the text forms of its arguments with single spaces and hands the
 * sink one line. The sink is shared by the whole process, so the fixture puts in a collecting one
 * before each test and takes it out afterwards.
 */
#include "flash/Trace.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "flash/Array.h"

namespace flash {
namespace {

class Butterfly : public Object {
  FLASH_CLASS("butterfly_minigame_fla:Butterfly_1")
};

// Captures the trace lines of each test and restores the default sink afterwards.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Captures this, so it must be gone before the fixture is destroyed.
    setTraceSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override { setTraceSink(nullptr); }

  std::vector<std::string> lines;
};

TEST_F(TraceTest, JoinsTextFormsWithOneSpace) {
  trace("score:", 12, 0.5, true, null, undefined, Array::of({1, 2}), std::make_shared<Butterfly>(),
        std::numeric_limits<double>::quiet_NaN(), 1e21, std::string("end"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "score: 12 0.5 true null undefined 1,2 [object Butterfly_1] NaN 1e+21 end");
}

TEST_F(TraceTest, OneLinePerCall) {
  trace();
  trace("");
  // Empty arguments still get their separator, hence the lone space expected below.
  trace("", "");
  trace(Value(7), uint32_t{4294967295u}, int32_t{-1});
  traceLine("as  is");
  EXPECT_EQ(lines, (std::vector<std::string>{"", "", " ", "7 4294967295 -1", "as  is"}));
}

TEST_F(TraceTest, NullSinkRestoresStderr) {
  setTraceSink(nullptr);
  ::testing::internal::CaptureStderr();
  trace("to", "stderr");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\n");
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace flash
