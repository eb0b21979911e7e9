// The trace's file: what --trace names, and the data folder's, which two runs at once do not share.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TempDir.h"
#include "TraceFile.h"

namespace vantor {
namespace {

TEST(TraceFile, RunsGoingAtOnceOnOneFolderEachKeepTheirOwnAndALaterRunReplacesTheFirst) {
  vantor_test::TempDir dir;
  std::string why;
  std::optional<TraceFile> first = TraceFile::inFolder(dir.path(), why);
  std::optional<TraceFile> second = TraceFile::inFolder(dir.path(), why);
  ASSERT_TRUE(first && second) << why;
  EXPECT_EQ(first->path(), dir.path() / "trace.txt");
  EXPECT_EQ(second->path(), dir.path() / "trace.2.txt");
  first->write("INIT");
  second->write("INIT");
  second->write("stop");
  first->write("initNavigator");
  {
    std::optional<TraceFile> third = TraceFile::inFolder(dir.path(), why);
    ASSERT_TRUE(third) << why;
    EXPECT_EQ(third->path(), dir.path() / "trace.3.txt");
  }
  EXPECT_EQ(dir.read("trace.txt"), "INIT\ninitNavigator\n");
  EXPECT_EQ(dir.read("trace.2.txt"), "INIT\nstop\n");

  // The first run over, the next one takes trace.txt again and starts it afresh; the second's stays.
  first.reset();
  std::optional<TraceFile> next = TraceFile::inFolder(dir.path(), why);
  ASSERT_TRUE(next) << why;
  EXPECT_EQ(next->path(), dir.path() / "trace.txt");
  next->write("again");
  EXPECT_EQ(dir.read("trace.txt"), "again\n");
  EXPECT_EQ(dir.read("trace.2.txt"), "INIT\nstop\n");
}

TEST(TraceFile, TheFileTraceNamesIsReplacedAndOneThatCannotBeMadeSaysWhy) {
  vantor_test::TempDir dir;
  const auto file = dir.write("mine.txt", "an earlier run's lines\n");
  std::string why;
  std::optional<TraceFile> trace = TraceFile::open(file, why);
  ASSERT_TRUE(trace) << why;
  trace->write("INIT");
  EXPECT_EQ(dir.read("mine.txt"), "INIT\n");

  EXPECT_FALSE(TraceFile::open(dir.path() / "no-folder" / "trace.txt", why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(TraceFile::inFolder(dir.path() / "no-folder", why));
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
}  // namespace vantor
