// The same visit played twice in one process gives the same trace, the same service and sound logs
// and the same display list at the end, byte for byte: nothing of one run reaches the next. Two runs
// side by side, ticked in turn, each go as they would alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "TempDir.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "flash/Runtime.h"
#include "flash/Trace.h"
#include "player/Player.h"
#include "support/Support.h"

namespace {

namespace fs = std::filesystem;

// The whole visit: the start screen, the hub with each game started and left in turn, the
// grown-ups screen and the promotion screen.
std::string wholeVisit(const fs::path& dump) {
  std::ostringstream script;
  // The hub opens on the second part: up to the first, then down through all six.
  script << "150 tap Main.Navigator.Home.playBut\n"
         << "230 tap Main.Navigator.Tree.Controlls.upArrow\n";
  int frame = 290;
  script << vantor_test::everyGameInTurn(frame);
  // Sent away and back: the start screen again.
  script << frame << " deactivate\n"
         << frame + 10 << " activate\n"
         << frame + 20 << " tap Main.Navigator.Home.growBut\n"
         << frame + 60 << " drag Main.Navigator.Grownup 512 100 6\n"
         << frame + 100 << " tap Main.Navigator.Grownup.exitButt\n"
         << frame + 120 << " tap Main.Navigator.Home.brim\n"
         << frame + 160 << " tap Main.Navigator.More.exitButt\n"
         << frame + 180 << " dump " << dump.string() << "\n";
  return script.str();
}
constexpr int kFrames = 1100;

class DeterminismTest : public vantor_test::PlayFixture {
 protected:
  struct Outcome {
    std::vector<std::string> trace;
    std::string analytics, backend, sounds, dump;
  };

  // One run from an empty data folder, and everything it left.
  Outcome run(uint64_t seed) {
    for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
    trace.clear();
    const fs::path dump = assets.path() / "end.json";
    EXPECT_EQ(play(wholeVisit(dump), kFrames, seed), 0) << err.str();
    return {trace, read(data.path() / "analytics.jsonl"), read(data.path() / "backend.jsonl"),
            read(data.path() / "sounds.jsonl"), read(dump)};
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(DeterminismTest, TheSameVisitTwiceLeavesTheSameBytes) {
  const Outcome first = run(1);
  // The visit did what it says: every game was started, and every screen was seen.
  const auto events = backendEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "MG Start"), std::ssize(vantor_test::kTreePages));
  EXPECT_FALSE(first.dump.empty());

  const Outcome second = run(1);
  EXPECT_EQ(second.trace, first.trace);
  EXPECT_EQ(second.analytics, first.analytics);
  EXPECT_EQ(second.backend, first.backend);
  EXPECT_EQ(second.sounds, first.sounds);
  EXPECT_EQ(second.dump, first.dump);

  // Nothing on this visit reads the random source: another seed changes nothing either.
  const Outcome third = run(2);
  EXPECT_EQ(third.trace, first.trace);
  EXPECT_EQ(third.sounds, first.sounds);
  EXPECT_EQ(third.dump, first.dump);
}

// A run of the shipped game on a screen of its own, with its own trace.
struct GameRun {
  GameRun(int32_t width, int32_t height)
      : player(movie::Library::loadDirectory(fs::path(VANTOR_SOURCE_DIR) / "assets" / "movie"),
               {width, height, 1, false, fs::path(VANTOR_SOURCE_DIR) / "assets", data.path()}) {
    const flash::Runtime::Activation active(player.runtime());
    flash::setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    vantor::registerGameClasses();
  }
  void start() { player.start(player.runtime().library()->documentClass()); }
  // The design scale of the fit, as the run's own StageProxy holds it.
  double scale() {
    const flash::Runtime::Activation active(player.runtime());
    return com::brimwick::vantor::StageProxy::scale;
  }

  vantor_test::TempDir data;
  player::Player player;
  std::vector<std::string> trace;
};

constexpr int kIntroAndStartScreen = 200;

TEST(SideBySideTest, TwoRunsTickedInTurnGoAsTheyWouldAlone) {
  std::vector<std::string> aloneTrace;
  double aloneScale = 0;
  {
    GameRun alone(1024, 768);
    alone.start();
    alone.player.run(kIntroAndStartScreen);
    aloneTrace = alone.trace;
    aloneScale = alone.scale();
  }
  ASSERT_NE(std::find(aloneTrace.begin(), aloneTrace.end(), "initNavigator"), aloneTrace.end());

  GameRun a(1024, 768);
  GameRun b(480, 320);
  a.start();
  b.start();
  for (int frame = 2; frame <= kIntroAndStartScreen; ++frame) {
    a.player.tick();
    b.player.tick();
  }
  EXPECT_EQ(a.trace, aloneTrace);
  EXPECT_EQ(a.scale(), aloneScale);
  EXPECT_NE(b.scale(), a.scale()) << "each run fits its own screen";
  EXPECT_NE(std::find(b.trace.begin(), b.trace.end(), "initNavigator"), b.trace.end());
  EXPECT_NE(b.trace, a.trace);
}

}  // namespace
