// The tree hub on the shipped movie, with a sign game of the tests' own on its pages, driven through the
// player's input as a child would: the opening scroll, the band in which a page shows, the snap of a
// drag, the arrows, a play from its start tap to its end, leaving the tree, the tree music and what
// the tree reports to the back end.

#include "com/brimwick/vantor/view/tree/Tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"
#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/tree/Classes.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/Trace.h"
#include "flash/display/Art.h"
#include "flash/display/Classes.h"
#include "flash/display/Sprite.h"
#include "flash/display/Stage.h"
#include "flash/events/InputEvents.h"
#include "flash/geom/Rectangle.h"
#include "flash/media/Audio.h"
#include "flash/media/Sound.h"
#include "flash/media/SoundChannel.h"
#include "game/GameFixture.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "main_mobile_fla/Classes.h"
#include "player/Player.h"
#include "services/Flox.h"
#include "services/Flurry.h"
#include "support/Games.h"
#include "support/SoundRecording.h"

namespace {

using com::brimwick::vantor::SoundsAssets;
using com::brimwick::vantor::StageProxy;
using com::brimwick::vantor::view::minigame::MiniGame;
using com::brimwick::vantor::view::minigame::MiniGameEvent;
using com::brimwick::vantor::view::tree::Tree;
using flash::events::Event;
using flash::events::MouseEvent;
using flash::media::Audio;

// Stage points, with the stage as big as the design space and the page in view at rest.
constexpr double SIGN_X = 606, SIGN_Y = 380;  // the sign of the tests' game
constexpr double PAGE_X = 150, PAGE_Y = 380;  // page art clear of the sign and the controls
constexpr double ARROWS_X = 1152, UP_Y = 240, DOWN_Y = 530;
constexpr double EXIT_X = 1152, EXIT_Y = 60;
constexpr int PITCH = 767;

// The hub is tested with one small game on every page: a sign (a rectangle borrowed from the hub's
// own art) that starts a play at the first press and finishes it at the second.
class SignGame : public MiniGame {
  FLASH_CLASS("vantor_test.SignGame")

 public:
  void construct() override {
    MiniGame::construct();
    const auto sign = flash::display::instantiate(*flash::display::symbolOfClass("main_mobile_fla:fotosOver_501"));
    sign->setX(SIGN_X);
    sign->setY(SIGN_Y);
    addChild(sign);
  }
  void startState() override {
    playing = false;
    removeEventListener(MouseEvent::MOUSE_DOWN, this, &SignGame::onSignPress);
  }
  void activeState() override { addEventListener(MouseEvent::MOUSE_DOWN, this, &SignGame::onSignPress, false, 0, true); }
  void onSignPress(MouseEvent& event) {
    if (!playing) {
      playing = true;
      startGame();
      return;
    }
    // The finishing press goes no further: the tree, unlocked by the finish, must not take it for
    // the start of a drag.
    event.stopPropagation();
    dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH));
  }

  bool playing = false;
};

// A tree on the stage of a run of the shipped movie, just initialised, with the services started
// so that their lines are written at once.
class TreeTest : public ::testing::Test {
 protected:
  TreeTest() {
    main_mobile_fla::registerClasses();
    com::brimwick::vantor::view::tree::registerClasses();
    for (const std::string_view name : vantor_test::kTreePages)
      flash::display::ClassRegistry::instance().add(std::string(name), [] { return flash::create<SignGame>(); });
    flash::display::ClassRegistry::instance().add("vantor_test.TreeDocument",
                                                  [] { return std::make_shared<flash::display::Sprite>(); });
    document = std::static_pointer_cast<flash::display::Sprite>(player.start("vantor_test.TreeDocument"));
    sounds.listen();
    player.runtime().loaderInfo()->uncaughtErrorEvents()->addEventListener(
        flash::events::UncaughtErrorEvent::UNCAUGHT_ERROR, [this](Event&) { ++uncaught; });
    services::Flox::init("game", "key", "1.0.2");
    services::Flurry::getInstance().startSession();
    SoundsAssets::initManager();
    StageProxy::window = flash::create<flash::geom::Rectangle>(0, 0, 1212, 767);
    flash::setTraceSink([this](std::string_view line) { traces.emplace_back(line); });

    tree = flash::create<Tree>();
    document->addChild(tree);
    tree->addEventListener(Tree::EXIT, [this](Event&) { ++exits; });
    tree->init();
  }
  ~TreeTest() override {
    flash::setTraceSink(nullptr);
    EXPECT_EQ(uncaught, 0);
  }

  void openTree() { player.run(65); }  // the 2-second opening scroll, and a little more
  void settle() { player.run(35); }    // a 1-second scroll, and a little more

  void press(double x, double y) {
    player.pointerDown(x, y);
    player.tick();
  }
  void moveTo(double x, double y) {
    player.pointerMove(x, y);
    player.tick();
  }
  void release(double x, double y) {
    player.pointerUp(x, y);
    player.tick();
  }
  void tap(double x, double y) {
    press(x, y);
    release(x, y);
  }

  std::shared_ptr<SignGame> game(size_t part) const {
    return flash::as<SignGame>(tree->parts.at(part)->miniGame).shared();
  }
  std::vector<bool> activatedGames() const {
    std::vector<bool> activated;
    for (size_t i = 0; i < tree->parts.size(); ++i) activated.push_back(game(i)->activated);
    return activated;
  }
  static std::vector<bool> only(size_t part) {
    std::vector<bool> activated(6, false);
    activated[part] = true;
    return activated;
  }
  double topPageY() const { return tree->parts[0]->y(); }
  bool stageListens(const char* type) { return player.stage().hasEventListener(type); }

  int starts(std::string_view sound) const {
    return static_cast<int>(std::count_if(sounds.entries().begin(), sounds.entries().end(), [&](const Audio::Entry& e) {
      return e.kind == Audio::Entry::Start && e.sound == sound;
    }));
  }
  static bool sounding(std::string_view sound) {
    const auto channels = Audio::current().playing();
    return std::any_of(channels.begin(), channels.end(),
                       [&](const flash::media::SoundChannel* c) { return c->sound().className == sound; });
  }

  // The lines of a service's log that carry an event name.
  std::vector<nlohmann::json> named(std::string_view file) const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(data.path() / file);
    for (std::string line; std::getline(in, line);) {
      auto json = nlohmann::json::parse(line);
      if (json.contains("name")) lines.push_back(std::move(json));
    }
    return lines;
  }
  int timedEventStops() const {
    const auto lines = named("analytics.jsonl");
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [](const nlohmann::json& line) { return line["operation"] == "stopTimedEvent"; }));
  }

  // Browsing: unlocked, controls shown, no exit button, the page in view at rest and its game ready.
  void expectBrowsing(size_t part) {
    EXPECT_FALSE(tree->locked);
    EXPECT_TRUE(stageListens(MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(tree->minigameOn);
    EXPECT_TRUE(tree->controlls->visible());
    EXPECT_FALSE(tree->exitButt->visible());
    EXPECT_EQ(tree->exitButt->currentFrame(), 2);
    EXPECT_EQ(tree->currentPartId, static_cast<int>(part));
    EXPECT_EQ(topPageY(), -PITCH * static_cast<double>(part));
    EXPECT_EQ(activatedGames(), only(part));
    EXPECT_FALSE(game(part)->playing);
  }

  vantor_test::TempDir data;
  player::Player player{vantor_test::mainMovie(), {.width = 1212, .height = 767, .dataDir = data.path()}};
  vantor_test::SoundRecording sounds;
  std::shared_ptr<flash::display::Sprite> document;
  std::shared_ptr<Tree> tree;
  std::vector<std::string> traces;
  int exits = 0;
  int uncaught = 0;
};

TEST_F(TreeTest, OpeningScrollActivatesOnlyTheStartPageAfterTwoSeconds) {
  EXPECT_EQ(topPageY(), 0);
  EXPECT_EQ(tree->parts[1]->y(), PITCH);
  EXPECT_EQ(game(1)->parent(), tree->parts[1]) << "the owl's page shows its game at once";
  EXPECT_EQ(game(0)->parent(), nullptr);

  player.run(57);  // 1.9 s
  EXPECT_EQ(activatedGames(), std::vector<bool>(6, false));
  EXPECT_TRUE(tree->locked);
  EXPECT_FALSE(stageListens(MouseEvent::MOUSE_DOWN));
  EXPECT_FALSE(tree->controlls->visible());
  EXPECT_FALSE(tree->exitButt->visible());
  EXPECT_EQ(tree->exitButt->currentFrame(), 2);

  player.run(6);  // 2.1 s
  expectBrowsing(1);
  for (size_t i = 0; i < tree->parts.size(); ++i) EXPECT_EQ(game(i)->parent(), tree->parts[i]);
}

TEST_F(TreeTest, APageShowsWithinTheBandAndIsDeactivatedBeyondIt) {
  openTree();
  const struct {
    double from, to;
    double y;  // of the owl's page
    bool visible, activated;
  } cases[] = {
      {-767, -1, 766, true, true},       {-767, 0, 767, false, false}, {-767, -1533, -766, true, true},
      {-767, -1534, -767, false, false}, {0, -767.9, 0, true, true},  // -0.9 is truncated to 0: at rest in view
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    tree->setFirstpartY(c.from);
    tree->setFirstpartY(c.to);
    EXPECT_EQ(tree->parts[1]->y(), c.y);
    EXPECT_EQ(tree->parts[1]->visible(), c.visible);
    EXPECT_EQ(game(1)->activated, c.activated);
  }
}

TEST_F(TreeTest, ADragSnapsToTheNearestPageOrOneFurtherOnAFlick) {
  openTree();
  const struct {
    const char* name;
    int from;
    std::vector<double> moves;  // of the finger, downwards positive
    int to;
  } cases[] = {
      {"a tap", 1, {}, 1},
      {"under half a pitch down", 1, {100, 100, 100, 5}, 1},
      {"over half a pitch down", 1, {100, 100, 100, 100, 4}, 0},
      {"over half a pitch up", 1, {-100, -100, -100, -100, -4}, 2},
      {"a flick against the snap", 1, {100, 100, 100, 6}, 0},
      {"a flick against the snap, upwards", 1, {-100, -100, -100, -6}, 2},
      {"a flick with the snap goes no further", 1, {-100, -100, -100, -100, -10}, 2},
      {"a slow last move after a fast drag is no flick", 1, {-150, -150, -5}, 1},
      {"a downward flick at the top", 0, {50, 50}, 0},
      {"an upward flick at the bottom", 5, {-50, -50}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tree->gotoPart(c.from);
    settle();
    double y = PAGE_Y;
    press(PAGE_X, y);
    for (double move : c.moves) moveTo(PAGE_X, y += move);
    EXPECT_GE(topPageY(), -5 * PITCH);
    EXPECT_LE(topPageY(), 0);
    release(PAGE_X, y);
    settle();
    EXPECT_FALSE(stageListens(MouseEvent::MOUSE_MOVE));
    expectBrowsing(static_cast<size_t>(c.to));
  }
}

TEST_F(TreeTest, APressDuringAScrollStopsItWhereItIs) {
  openTree();
  tap(ARROWS_X, DOWN_Y);
  player.run(10);
  const double stoppedAt = topPageY();
  ASSERT_LT(stoppedAt, -PITCH);
  ASSERT_GT(stoppedAt, -2 * PITCH);

  press(PAGE_X, PAGE_Y);
  player.run(40);
  EXPECT_EQ(topPageY(), stoppedAt);
  EXPECT_FALSE(game(2)->activated) << "the stopped scroll never ends";

  release(PAGE_X, PAGE_Y);
  settle();
  expectBrowsing(stoppedAt > -1.5 * PITCH ? 1 : 2);
}

TEST_F(TreeTest, AnArrowPressScrollsWithoutStartingADrag) {
  openTree();
  press(ARROWS_X, DOWN_Y);
  EXPECT_FALSE(stageListens(MouseEvent::MOUSE_MOVE));
  moveTo(ARROWS_X, 700);  // a drag this way would flick back to the top page
  release(ARROWS_X, 700);
  settle();
  expectBrowsing(2);

  tap(ARROWS_X, UP_Y);
  settle();
  expectBrowsing(1);
}

TEST_F(TreeTest, ArrowsFadeAtTheEndsAndTheDotsShowThePageInView) {
  openTree();
  const struct {
    int asked, page;
    double up, down;
    int dots;
  } cases[] = {{-1, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, {1, 1, 1, 1, 2}, {4, 4, 1, 1, 5}, {5, 5, 1, 0, 6}, {9, 5, 1, 0, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    tree->gotoPart(c.asked);
    EXPECT_EQ(tree->currentPartId, c.page);
    EXPECT_EQ(tree->controlls->upArrow->alpha(), c.up);
    EXPECT_EQ(tree->controlls->downArrow->alpha(), c.down);
    EXPECT_EQ(tree->controlls->burbulai->currentFrame(), c.dots);
    settle();
    EXPECT_EQ(activatedGames(), only(static_cast<size_t>(c.page)));
  }
}

TEST_F(TreeTest, TheFadedUpArrowAtTheTopStillScrollsToTheTop) {
  openTree();
  tree->gotoPart(0);
  settle();
  traces.clear();

  tap(ARROWS_X, UP_Y);
  EXPECT_NE(std::find(traces.begin(), traces.end(), "gotoPart::: 0 [object TweenLite]"), traces.end());
  settle();
  expectBrowsing(0);
}

TEST_F(TreeTest, AGamesStartTapLocksTheTreeWithoutStartingADrag) {
  openTree();
  press(SIGN_X, SIGN_Y);

  EXPECT_TRUE(game(1)->playing);
  EXPECT_TRUE(tree->locked);
  EXPECT_TRUE(tree->minigameOn);
  EXPECT_EQ(tree->currentMinigame, game(1));
  EXPECT_FALSE(stageListens(MouseEvent::MOUSE_DOWN));
  EXPECT_FALSE(stageListens(MouseEvent::MOUSE_MOVE));
  EXPECT_FALSE(tree->controlls->visible());
  EXPECT_TRUE(tree->exitButt->visible());
  EXPECT_EQ(tree->exitButt->currentFrame(), 1);

  moveTo(SIGN_X, 100);
  release(SIGN_X, 100);
  settle();
  EXPECT_EQ(topPageY(), -PITCH);
}

TEST_F(TreeTest, APlayFinishedOrLeftEndsInTheSameBrowsing) {
  const struct {
    const char* name;
    double x, y;  // the press that ends the play
    int timedEventStops;
  } cases[] = {{"finished by the game", SIGN_X, SIGN_Y, 0}, {"left by the exit button", EXIT_X, EXIT_Y, 1}};
  openTree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int stopsBefore = timedEventStops();
    tap(SIGN_X, SIGN_Y);
    ASSERT_TRUE(tree->minigameOn);
    player.run(70);  // the tree music has faded out
    ASSERT_FALSE(sounding(SoundsAssets::MUZIC_Paukstukai));

    tap(c.x, c.y);
    settle();
    expectBrowsing(1);
    EXPECT_TRUE(sounding(SoundsAssets::MUZIC_Paukstukai));
    EXPECT_EQ(timedEventStops() - stopsBefore, c.timedEventStops);
  }
}

// The tree listens on the game itself: "gameFinish" from the game ends the play whether it bubbles
// or not, from one of the game's children only when it bubbles.
TEST_F(TreeTest, AGameFinishReachesTheTreeFromTheGameOrBubblingFromWithin) {
  const struct {
    const char* name;
    bool fromChild, bubbles, ends;
  } cases[] = {{"from the game", false, false, true},
               {"from the game, bubbling", false, true, true},
               {"from a child, bubbling", true, true, true},
               {"from a child, not bubbling", true, false, false}};
  openTree();
  const auto child = flash::create<flash::display::Sprite>();
  game(1)->addChild(child);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tap(SIGN_X, SIGN_Y);
    ASSERT_TRUE(tree->minigameOn);
    const std::shared_ptr<flash::display::Sprite> from = c.fromChild ? child : game(1);
    from->dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, c.bubbles));
    settle();
    if (!c.ends) {
      EXPECT_TRUE(tree->minigameOn);
      EXPECT_TRUE(tree->locked);
      EXPECT_TRUE(game(1)->playing);
      tap(SIGN_X, SIGN_Y);  // the game's own finish
      settle();
    }
    expectBrowsing(1);
  }
}

TEST_F(TreeTest, ExitDuringAPlayEndsThePlayAndLeavesTheTree) {
  openTree();
  tap(SIGN_X, SIGN_Y);
  traces.clear();

  tree->exit();

  EXPECT_EQ(exits, 1);
  EXPECT_EQ(std::count(traces.begin(), traces.end(), "[object SignGame] DEACTIVATE"), 2);
  EXPECT_EQ(timedEventStops(), 1);
  EXPECT_FALSE(tree->minigameOn);
  EXPECT_TRUE(tree->locked);
  EXPECT_FALSE(stageListens(MouseEvent::MOUSE_DOWN));
  EXPECT_FALSE(tree->exitButt->visible());
  EXPECT_EQ(activatedGames(), std::vector<bool>(6, false));
  EXPECT_FALSE(game(1)->playing);
}

TEST_F(TreeTest, LeavingWhileBrowsingAndComingBackWakesThePageInView) {
  openTree();
  tree->gotoPart(3);
  settle();

  tree->exit();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(tree->locked);
  EXPECT_EQ(activatedGames(), std::vector<bool>(6, false));

  tree->enableNavigation();
  tree->nextGame();
  expectBrowsing(3);
}

// Left while a scroll to another page runs: the scroll ends on the hidden tree, which wakes no game
// there; the next visit does.
TEST_F(TreeTest, LeavingDuringAScrollWakesNoGameUntilTheNextVisit) {
  openTree();
  tree->gotoPart(3);
  player.run(5);
  tree->exit();
  settle();
  EXPECT_EQ(topPageY(), -3 * PITCH);
  EXPECT_EQ(activatedGames(), std::vector<bool>(6, false));

  tree->enableNavigation();
  tree->nextGame();
  expectBrowsing(3);
}

// The application is deactivated right after the first visit begins: the navigator leaves the tree
// during its opening scroll, and the scroll still ends while the tree is hidden.
TEST_F(TreeTest, LeavingDuringTheOpeningScrollLeavesTheTreeAsleepUntilTheNextVisit) {
  player.run(5);
  tree->exit();
  tree->setVisible(false);
  lt::qo::lib::sound::SoundManager::getInstance()->playMusic(SoundsAssets::MUZIC_TEVAMS, 0, 1, 1);

  player.run(70);  // the opening scroll has ended
  EXPECT_EQ(topPageY(), -PITCH);
  EXPECT_EQ(activatedGames(), std::vector<bool>(6, false));
  EXPECT_TRUE(tree->locked);
  EXPECT_FALSE(tree->controlls->visible());
  EXPECT_EQ(starts(SoundsAssets::MUZIC_Paukstukai), 0);
  EXPECT_TRUE(sounding(SoundsAssets::MUZIC_TEVAMS));
  press(PAGE_X, PAGE_Y);
  moveTo(PAGE_X, PAGE_Y - 500);
  release(PAGE_X, PAGE_Y - 500);
  settle();
  EXPECT_EQ(topPageY(), -PITCH) << "a press on another screen drags the hidden tree";

  tree->setVisible(true);
  tree->enableNavigation();
  tree->nextGame();
  expectBrowsing(1);
  EXPECT_TRUE(sounding(SoundsAssets::MUZIC_Paukstukai));
  EXPECT_FALSE(sounding(SoundsAssets::MUZIC_TEVAMS));
}

TEST_F(TreeTest, TheTreeMusicRestartsWithNavigationAndFadesWhenAGameStarts) {
  openTree();
  EXPECT_EQ(starts(SoundsAssets::MUZIC_Paukstukai), 1);
  EXPECT_TRUE(sounding(SoundsAssets::MUZIC_Paukstukai));

  tree->enableNavigation();  // unlocked already: only the music starts again
  EXPECT_EQ(starts(SoundsAssets::MUZIC_Paukstukai), 2);
  const auto channels = Audio::current().playing();
  ASSERT_EQ(channels.size(), 1u);
  const uint64_t channel = channels[0]->id();

  tap(SIGN_X, SIGN_Y);
  player.run(30);
  EXPECT_TRUE(sounding(SoundsAssets::MUZIC_Paukstukai)) << "fading over 2 seconds";
  EXPECT_LT(channels[0]->volume(), 1);
  EXPECT_GT(channels[0]->volume(), 0);
  player.run(35);
  EXPECT_FALSE(sounding(SoundsAssets::MUZIC_Paukstukai));
  const Audio::Entry& last = sounds.entries().back();
  EXPECT_EQ(last.channel, channel);
  EXPECT_EQ(last.kind, Audio::Entry::Stop);
  EXPECT_EQ(starts(SoundsAssets::MUZIC_Paukstukai), 2);
}

TEST_F(TreeTest, TheTreeReportsItsStartAndEachPlayToTheBackEnd) {
  auto backend = named("backend.jsonl");
  ASSERT_EQ(backend.size(), 1u);
  EXPECT_EQ(backend[0]["name"], "TREE init");
  EXPECT_TRUE(backend[0]["properties"].empty());

  openTree();
  tap(SIGN_X, SIGN_Y);
  backend = named("backend.jsonl");
  ASSERT_EQ(backend.size(), 2u);
  EXPECT_EQ(backend[1]["name"], "MG Start");
  EXPECT_EQ(backend[1]["properties"], (nlohmann::json{{"game", "[object SignGame]"}}));
}

TEST_F(TreeTest, ATreeLetGoTakesItsPagesAndGamesWithIt) {
  openTree();
  const std::weak_ptr<Tree> weakTree = tree;
  const std::weak_ptr<SignGame> weakGame = game(0);
  document->removeChild(tree);
  tree.reset();
  player.run(2);
  EXPECT_TRUE(weakTree.expired());
  EXPECT_TRUE(weakGame.expired());
}

}  // namespace
