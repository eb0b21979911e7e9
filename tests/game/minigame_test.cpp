// The minigame frame: the hooks a game class fills, in the order the tree drives them, what a start
// and an exit of a play report, the game event, and the game each of the tree's game names makes.

#include "com/brimwick/vantor/view/minigame/MiniGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameClasses.h"
#include "GameFixture.h"
#include "Minigames.h"
#include "TempDir.h"
#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "flash/Trace.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/utils/Utils.h"
#include "movie/Movie.h"
#include "player/Player.h"
#include "services/Flox.h"
#include "services/Flurry.h"
#include "tween/TweenLite.h"

namespace {

using com::brimwick::vantor::view::minigame::MiniGame;
using com::brimwick::vantor::view::minigame::MiniGameEvent;
using flash::events::Event;

// Writes down every hook the frame calls.
class SpyGame : public MiniGame {
  // Each override only notes its own name, so the list shows which hooks the frame called and in
  // what order, with no game behaviour mixed in.
  FLASH_CLASS("vantor_test.SpyGame")

 public:
  void stopAnimations() override { calls.emplace_back("stopAnimations"); }
  void startAnimations() override { calls.emplace_back("startAnimations"); }
  void activeState() override { calls.emplace_back("activeState"); }
  void startState() override { calls.emplace_back("startState"); }

  // Hook names in call order. It starts filling while the game is being created, so a test that
  // looks only at later calls clears it first.
  std::vector<std::string> calls;
};

class MiniGameTest : public ::testing::Test {
 protected:
  // The order matters: the document class is registered before the player starts it by name, and
  // the trace sink goes in last, so nothing traced while the player and the services start ends up
  // in the list the tests compare whole.
  MiniGameTest() {
    flash::display::ClassRegistry::instance().add("vantor_test.MiniGameDocument",
                                                  [] { return std::make_shared<flash::display::Sprite>(); });
    document = std::static_pointer_cast<flash::display::Sprite>(player.start("vantor_test.MiniGameDocument"));
    services::Flox::init("game", "key", "1.0.2");
    services::Flurry::getInstance().startSession();
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });
  }
  // The sink captures this fixture and writes to its trace list. Clearing it in the destructor's
  // body cuts that link while the members still exist; they are destroyed only afterwards.
  ~MiniGameTest() override { flash::setTraceSink(nullptr); }

  // The lines of a service's log that carry an event name.
  std::vector<nlohmann::json> named(std::string_view file) const {
    std::vector<nlohmann::json> lines;
    // A log that is not there gives a stream that reads nothing, so the result is an empty list.
    // The start test relies on being able to count zero lines this way.
    std::ifstream in(data.path() / file);
    for (std::string line; std::getline(in, line);) {
      auto json = nlohmann::json::parse(line);
      // Lines without a name are dropped, so the counts in the tests cover named events only.
      if (json.contains("name")) lines.push_back(std::move(json));
    }
    return lines;
  }

  // Declared before the player because the player's initializer takes its path. Members are
  // destroyed in reverse order, so the folder also outlives the player that was given it.
  vantor_test::TempDir data;
  player::Player player{std::make_shared<movie::Library>(), {.dataDir = data.path()}};
  std::shared_ptr<flash::display::Sprite> document;
  std::vector<std::string> traces;
};

TEST_F(MiniGameTest, ANewGameHasRunItsOwnReset) {
  const auto game = flash::create<SpyGame>();
  // A virtual call made while the base constructor runs would not reach SpyGame's override. The
  // entry here therefore shows that the reset ran on the finished object.
  EXPECT_EQ(game->calls, std::vector<std::string>{"startState"});
  EXPECT_FALSE(game->activated);
}

TEST_F(MiniGameTest, ActivationRunsTheReadyStateOncePerReset) {
  const auto game = flash::create<SpyGame>();
  // Drops the startState left by creation, so the list below holds only what the six calls cause.
  game->calls.clear();

  game->deactivate();  // still reset: nothing happens
  game->activate();
  game->activate();
  game->deactivate();
  game->deactivate();
  game->activate();

  // Of the six calls three take effect: the first activate, the first deactivate after it and the
  // last activate. Each gives startAnimations followed by the hook of the state entered, which
  // makes six entries; the repeats add none.
  EXPECT_EQ(game->calls, (std::vector<std::string>{"startAnimations", "activeState", "startAnimations", "startState",
                                                   "startAnimations", "activeState"}));
  EXPECT_EQ(traces, (std::vector<std::string>{"[object SpyGame] ACTIVATE", "[object SpyGame] DEACTIVATE",
                                              "[object SpyGame] ACTIVATE"}));
  EXPECT_TRUE(game->activated);
}

TEST_F(MiniGameTest, StartGameTellsTheTreeBeforeReportingThePlay) {
  const auto game = flash::create<SpyGame>();
  document->addChild(game);
  // Optional, so that a listener that never ran (no value) can be told from one that ran and found
  // no lines (0).
  std::optional<size_t> backendLinesAtInit;
  std::string heard;
  // The listener sits on the parent, so it hears the event only if it bubbles. The log is counted
  // and the event turned into text inside the handler, because both have to be caught in the
  // middle of the dispatch.
  document->addEventListener(MiniGameEvent::GAME_INIT, [&](Event& event) {
    backendLinesAtInit = named("backend.jsonl").size();
    heard = event.toString();
  });

  game->startGame();

  ASSERT_TRUE(backendLinesAtInit);
  EXPECT_EQ(*backendLinesAtInit, 0u) << "the tree hears of the play before the back end does";
  // Phase 3 is bubbling: the document is not the target but the parent of the game that sent the
  // event.
  EXPECT_EQ(heard, "[MiniGameEvent type=\"gameInit\" bubbles=true cancelable=false eventPhase=3]");
  const auto backend = named("backend.jsonl");
  ASSERT_EQ(backend.size(), 1u);
  EXPECT_EQ(backend[0]["name"], "MG Start");
  EXPECT_EQ(backend[0]["properties"], (nlohmann::json{{"game", "[object SpyGame]"}}));
  const auto analytics = named("analytics.jsonl");
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0]["operation"], "startTimedEvent");
  EXPECT_EQ(analytics[0]["name"], "Game:[object SpyGame]");
  EXPECT_EQ(traces.back(), "[object SpyGame] START");
}

TEST_F(MiniGameTest, ExitEndsThePlaysTimedEventAndResetsNothing) {
  const auto game = flash::create<SpyGame>();
  game->activate();
  game->startGame();
  // Activation has already filled the list. Emptied here, it has to stay empty through the exit.
  game->calls.clear();

  game->exit();

  EXPECT_TRUE(game->calls.empty());
  EXPECT_TRUE(game->activated);
  const auto analytics = named("analytics.jsonl");
  // Two named lines: the timed event opened by startGame and its end. Both carry the same name,
  // which pairs the stop with its start.
  ASSERT_EQ(analytics.size(), 2u);
  EXPECT_EQ(analytics[1]["operation"], "stopTimedEvent");
  EXPECT_EQ(analytics[1]["name"], "Game:[object SpyGame]");
  EXPECT_EQ(traces.back(), "mini game exit:: [object SpyGame]");
}

TEST_F(MiniGameTest, GameEventKeepsItsClassAndValuesWhenCloned) {
  const auto plain = flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH);
  EXPECT_EQ(plain->type(), "gameFinish");
  EXPECT_FALSE(plain->bubbles());
  EXPECT_FALSE(plain->cancelable());

  const auto event = flash::create<MiniGameEvent>(MiniGameEvent::GAME_INIT, true, true);
  // The cast gives null if clone makes a plain Event, so this line checks the class and the lines
  // below check the values.
  const auto copy = std::dynamic_pointer_cast<MiniGameEvent>(event->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->type(), "gameInit");
  EXPECT_TRUE(copy->bubbles());
  EXPECT_TRUE(copy->cancelable());
  // An event that was never dispatched reports phase 2, unlike the 3 seen by the parent's listener
  // in the start test.
  EXPECT_EQ(copy->toString(), "[MiniGameEvent type=\"gameInit\" bubbles=true cancelable=true eventPhase=2]");
}

// Each game the tree shows, made by its name constant as the tree makes it, after the classes are
// registered as the app registers them: every one is built, and its name makes its own class.
TEST(GameNamesTest, EveryGameIsBuiltAndMadeByItsName) {
  const struct {
    const char* name;
    std::string_view folder;  // of its library, as CMakeLists.txt names it
  } cases[] = {
      {MiniGame::BUTTERFLY_GAME, "butterfly"}, {MiniGame::OWL_GAME, "owl"},
      {MiniGame::MAZE_GAME, "maze"},           {MiniGame::SQUIRREL_GAME, "squirrel"},
      {MiniGame::HEDGEHOG_GAME, "hedgehog"},   {MiniGame::SPIDER_GAME, "spider"},
  };
  vantor_test::TempDir data;
  player::Player player(vantor_test::mainMovie(), {.dataDir = data.path()});
  // What the games say as they are made goes nowhere.
  const struct QuietTrace {
    QuietTrace() { flash::setTraceSink([](std::string_view) {}); }
    // Taking the sink away in a destructor also covers the early return of a failed ASSERT in the
    // loop.
    ~QuietTrace() { flash::setTraceSink(nullptr); }
  } quiet;
  // Has to come before the lookups below, which find each class by its name.
  vantor::registerGameClasses();
  const auto built = vantor::builtMinigames();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(std::ranges::find(built, c.folder), built.end()) << "its library is not built";
    const auto game = flash::as<MiniGame>(flash::utils::getDefinitionByName(c.name).create());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->className(), std::string_view(c.name));
  }
  // Every game built is one of those the tree shows.
  for (const std::string_view folder : built)
    EXPECT_TRUE(std::ranges::any_of(cases, [&](const auto& c) { return c.folder == folder; })) << folder;
}

// A game in play that has left hooks with longer-lived objects: a resize listener on the stage, a
// tween of another object and a delay, each through flash::weakly.
class HookedGame : public MiniGame {
  FLASH_CLASS("vantor_test.HookedGame")

 public:
  explicit HookedGame(int& calls) : calls_(calls) {}
  void play(const std::shared_ptr<flash::display::Sprite>& other) {
    // Needs the game on a stage already, so the test adds it to the document before calling play.
    stage()->addEventListener(Event::RESIZE, flash::weakly(this, [](HookedGame& g, Event&) { ++g.calls_; }));
    com::greensock::TweenLite::to(
        other, 0.5, {.to = {{"x", 100}}, .onComplete = flash::weakly(this, [](HookedGame& g) { ++g.calls_; })});
    com::brimwick::vantor::utils::Time::delay(flash::weakly(this, [](HookedGame& g) { ++g.calls_; }), 0.5);
  }

 private:
  // Refers to the test's own counter, which can still be read after the game is gone but must
  // outlive the game.
  int& calls_;
};

TEST_F(MiniGameTest, AGameDroppedMidPlayIsNeverCalledBackByWhatItLeftBehind) {
  auto other = flash::create<flash::display::Sprite>();
  document->addChild(other);
  struct Case {
    bool dropped;
    int calls;
  };
  // The kept game counts 4: one for each of the two resizes, one for the finished tween and one
  // for the delay. The dropped game must count 0 under the same steps.
  for (const Case& c : {Case{false, 4}, Case{true, 0}}) {
    SCOPED_TRACE(c.dropped ? "dropped" : "kept");
    int calls = 0;
    auto game = flash::create<HookedGame>(calls);
    document->addChild(game);
    game->play(other);
    const std::weak_ptr<HookedGame> watch = game;
    if (c.dropped) {
      // The document and the local pointer are the owners the test knows of. With both gone the
      // weak pointer must expire; a hook holding a strong pointer would keep the game alive.
      document->removeChild(game);
      game.reset();
      EXPECT_TRUE(watch.expired()) << "nothing it left behind keeps it alive";
    }
    player.resize(800, 600);
    // Long enough for the half-second tween and delay to end, as the kept case proves by its
    // count.
    player.run(30);
    player.resize(1024, 768);
    player.run(2);
    EXPECT_EQ(calls, c.calls);
    // Left on the document, the kept game would outlive this pass and its counter, and the next
    // pass's resizes would write through a dead reference.
    if (game) document->removeChild(game);
  }
}

}  // namespace
