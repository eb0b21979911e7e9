// The maze game played through the tree hub on the shipped movie, by presses through the player's
// input on a 1024 x 768 screen: the mole's greeting and the start tap, the dive, the crawl in, the
// worms chased and eaten with the finger through the corridors, the doors, the keys (one wrong drop,
// then the four right ones), the photo and the reset; three plays of one game object go through the
// three labyrinths in turn. Also a reset in every phase, and a tap while the hub settles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/brimwick/vantor/utils/Time.h"
#include "com/brimwick/vantor/view/minigame/maze/MazeGame.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/MoleHome.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/InputEvents.h"
#include "flash/media/SoundChannel.h"
#include "flash/utils/Utils.h"
#include "player/Renderer.h"
#include "support/Support.h"

namespace maze_play {

namespace maze = com::brimwick::vantor::view::minigame::maze;
using com::brimwick::vantor::utils::Time;
using flash::display::DisplayObject;
using flash::display::DisplayObjectContainer;
using flash::display::MovieClip;
using flash::events::MouseEvent;
using flash::geom::Point;
using maze::MazeGame;
using maze::ui::Labyrinth;
using maze::ui::MoleHome;
using maze::ui::Raktas;
using Entry = flash::media::Audio::Entry;

constexpr int kMazePage = 6;

std::shared_ptr<MovieClip> mazeClip(const DisplayObjectContainer& holder, std::string_view name) {
  return flash::as<MovieClip>(holder.getChildByName(name)).shared();
}

// Where a finger can lead the mole: the labyrinth's space on a grid, each point free when no wall lies
// within a mole's half width of it, and the shortest way between two points along the free ones.
class Corridors {
 public:
  static constexpr double kSpacing = 16, kClearance = 30;
  static constexpr double kLeft = 94, kTop = 42.5, kRight = 1118, kBottom = 724.5;

  explicit Corridors(const Labyrinth& lab) {
    columns_ = static_cast<int>((kRight - kLeft) / kSpacing) + 1;
    rows_ = static_cast<int>((kBottom - kTop) / kSpacing) + 1;
    free_.assign(size_t(columns_ * rows_), false);
    const auto walls = lab.roots.get();
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        const Point p = at(c, r);
        bool clear = true;
        for (int k = 0; k <= 8 && clear; ++k) {
          const double a = k * std::numbers::pi / 4;
          const Point q = k == 8 ? p : Point(p.x + kClearance * std::cos(a), p.y + kClearance * std::sin(a));
          const Point g = lab.localToGlobal(q);
          clear = !walls->hitTestPoint(g.x, g.y, true);
        }
        free_[size_t(r * columns_ + c)] = clear;
      }
  }

  // The next point for the finger on the way from `from` to `to`: a few grid steps ahead, or the
  // end itself when it is that close.
  Point ahead(Point from, Point to, int steps = 4) const {
    const int start = nearest(from), goal = nearest(to);
    if (start < 0 || goal < 0) return to;
    std::vector<int> previous(free_.size(), -1);
    std::deque<int> open{goal};
    previous[size_t(goal)] = goal;
    while (!open.empty() && previous[size_t(start)] < 0) {
      const int cell = open.front();
      open.pop_front();
      const int c = cell % columns_, r = cell / columns_;
      for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nc = c + dc, nr = r + dr;
        if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_) continue;
        const int next = nr * columns_ + nc;
        if (!free_[size_t(next)] || previous[size_t(next)] >= 0) continue;
        previous[size_t(next)] = cell;
        open.push_back(next);
      }
    }
    if (previous[size_t(start)] < 0) return to;
    int cell = start;
    for (int i = 0; i < steps && cell != goal; ++i) cell = previous[size_t(cell)];
    return cell == goal ? to : at(cell % columns_, cell / columns_);
  }

  // Whether a way leads between the two points.
  bool joined(Point from, Point to) const { return nearest(from) >= 0 && nearest(to) >= 0 && ahead(from, to, 1 << 20).x == to.x; }

 private:
  Point at(int c, int r) const { return {kLeft + c * kSpacing, kTop + r * kSpacing}; }
  int nearest(Point p) const {
    int best = -1;
    double bestD = 1e18;
    for (int i = 0; i < int(free_.size()); ++i) {
      if (!free_[size_t(i)]) continue;
      const double d = Point::distance(at(i % columns_, i / columns_), p);
      if (d < bestD) bestD = d, best = i;
    }
    return best;
  }

  int columns_ = 0, rows_ = 0;
  std::vector<bool> free_;
};

class MazePlayTest : public ::testing::Test, public vantor_test::GameFolders {
 protected:
  explicit MazePlayTest(int32_t width = 1024, int32_t height = 768) : run(assets.path(), data.path(), 1, width, height) {}

  flash::Runtime& runtime() { return run.player().runtime(); }
  bool seen(const std::string& line, size_t from) const { return run.at(line, from) < run.trace.size(); }

  // From the start screen to the hub, moved to the mole's page, the mole waiting there.
  std::shared_ptr<MazeGame> openGame() {
    const auto game = run.openGame<MazeGame>(kMazePage);
    EXPECT_TRUE(game) << "the mole's page never came to rest";
    return game;
  }
  void waitActive(const std::shared_ptr<MazeGame>& game) {
    ASSERT_TRUE(game);
    ASSERT_TRUE(run.waitForRest(*game)) << "the mole's page never came to rest";
  }

  // The start tap; the labyrinth of the play, made at once.
  std::shared_ptr<Labyrinth> tapMole(const std::shared_ptr<MazeGame>& game) {
    run.tap(*game->moleBigMc->over.get());
    return game->labyrinth.shared();
  }
  // The labyrinth takes presses once the mole has crawled in.
  bool waitForTouch(const Labyrinth& lab) {
    return run.tickUntil([&] { return lab.hasEventListener(MouseEvent::MOUSE_DOWN); }, 200);
  }

  Point head(const Labyrinth& lab) { return {lab.mole->x(), lab.mole->y()}; }
  Point toStage(const Labyrinth& lab, Point p) { return run.onStage(lab, p); }

  // Leads the mole with the finger towards where `target` says, frame by frame, until `done` holds
  // (checked after each frame) or `limit` frames have gone. The finger stays down.
  bool lead(const std::shared_ptr<Labyrinth>& lab, const Corridors& ways, const std::function<std::optional<Point>()>& target,
            const std::function<bool()>& done, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
      std::optional<Point> goal;
      {
        const flash::Runtime::Activation active(runtime());
        goal = target();
      }
      const Point from = head(*lab);
      const Point next = goal ? ways.ahead(from, *goal) : from;
      run.move(toStage(*lab, next));
      run.tick();
      const flash::Runtime::Activation active(runtime());
      if (done()) return true;
    }
    return false;
  }

  // Where the running worm's body is, in the labyrinth's space; none while it waits.
  static std::optional<Point> wormAt(const Labyrinth& lab, const MovieClip& worm) {
    if (worm.numChildren() == 0) return std::nullopt;
    return lab.globalToLocal(worm.getChildAt(0)->localToGlobal({0, 0}));
  }

  // Chases and eats every worm, one press each; checks the bites.
  void eatWorms(const std::shared_ptr<Labyrinth>& lab, const Corridors& ways) {
    while (!lab->items.empty()) {
      const auto worm = lab->items.front().shared();
      SCOPED_TRACE(worm->className());
      EXPECT_EQ(worm->type, "maistas");
      EXPECT_TRUE(worm->isPlaying()) << "the first worm left runs";
      const int id = worm->id;
      const size_t from = run.trace.size();
      run.press(toStage(*lab, head(*lab)));
      run.tick();
      const bool eaten = lead(
          lab, ways, [&] { return wormAt(*lab, *worm); },
          [&] {
            return std::none_of(lab->items.begin(), lab->items.end(), [&](const auto& item) { return item.get() == worm.get(); });
          }, 1500);
      ASSERT_TRUE(eaten) << "the worm was never caught";
      const double bite = run.now();
      EXPECT_TRUE(seen("Eating:: " + std::to_string(id) + " 0", from));
      EXPECT_EQ(worm->parent(), nullptr);
      EXPECT_FALSE(worm->visible());
      EXPECT_EQ(lab->state, 4);
      EXPECT_EQ(lab->mole->currentLabel(), "eating");
      // The mole stands still for two seconds while it eats, the finger down or not.
      const Point still = head(*lab);
      run.tick(58);
      EXPECT_EQ(lab->state, 4);
      EXPECT_EQ(head(*lab).x, still.x);
      EXPECT_NE(run.started("Kurmis_valgo_kirmele", bite), nullptr);
      run.tick(3);
      EXPECT_EQ(lab->state, 2);
      run.release(toStage(*lab, head(*lab)));
      run.tick();
      EXPECT_TRUE(seen("Stop", from));
    }
  }

  // Leads the mole into the doors; the home comes half a second after the door sound.
  std::shared_ptr<MoleHome> reachDoors(const std::shared_ptr<Labyrinth>& lab, const Corridors& ways) {
    const Point doors(lab->doors->x(), lab->doors->y());
    run.press(toStage(*lab, head(*lab)));
    run.tick();
    const double before = run.now();
    const bool reached = lead(
        lab, ways, [&] { return std::optional<Point>(doors); }, [&] { return run.started("Raktas_01", before) != nullptr; },
        1500);
    EXPECT_TRUE(reached) << "the doors were never reached";
    if (!reached) return nullptr;
    const double sound = run.started("Raktas_01", before)->time;
    EXPECT_TRUE(lab->doorsMc->getChildByName("efekt")->visible());
    EXPECT_FALSE(lab->hasEventListener(MouseEvent::MOUSE_DOWN)) << "deaf to the finger";
    EXPECT_TRUE(run.tickUntil([&] { return lab->home != nullptr; }, 20));
    EXPECT_NEAR(run.now() - sound, 500, vantor_test::kFrameMs);
    run.release(toStage(*lab, head(*lab)));
    run.tick();
    return lab->home.shared();
  }

  std::shared_ptr<MovieClip> hole(const MoleHome& home, int n) {
    return mazeClip(*home.doors.get(), "hole" + std::to_string(n));
  }
  std::shared_ptr<Raktas> smallKey(const MoleHome& home, int n) {
    const auto bundle = mazeClip(*mazeClip(*home.mole.get(), "hand"), "raktai");
    return flash::as<Raktas>(mazeClip(*bundle, "raktas" + std::to_string(n))->getChildByName("raktas")).shared();
  }
  // The keyhole that takes the shape.
  int holeFor(MoleHome& home, int32_t shape) {
    const flash::Runtime::Activation active(runtime());
    for (int n = 1; n <= 4; ++n)
      if (hole(home, n)->getProperty("typeID").toNumber() == shape) return n;
    return 0;
  }

  // Presses small key n and drags its big key over keyhole h (the finger 50 below it), then lets go;
  // the time of the drop.
  double dragKey(MoleHome& home, int n, int h) {
    const Point from = run.centreOf(*smallKey(home, n));
    Point to;
    {
      const flash::Runtime::Activation active(runtime());
      const Point centre = home.globalToLocal(hole(home, h)->localToGlobal({0, 0}));
      to = home.localToGlobal({centre.x, centre.y + 50});
    }
    run.press(from);
    run.tick();
    for (int i = 1; i <= 8; ++i) {
      run.move({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
      run.tick();
    }
    run.release(to);
    run.tick();
    return run.now();
  }

  // One whole play of the game in view, from the start tap to the reset; the labyrinth's class.
  std::string playThrough(const std::shared_ptr<MazeGame>& game) {
    const size_t from = run.trace.size();
    const double tapped = run.now();
    const auto lab = tapMole(game);
    if (!lab) return "";
    EXPECT_TRUE(seen("gameStarterHadler-----------------", from));
    EXPECT_TRUE(seen("[object MazeGame] START", from));
    EXPECT_TRUE(seen("---disableNavigation", from)) << "the hub heard \"gameInit\"";
    const Entry* music = run.started("KurmisMZK", tapped);
    EXPECT_TRUE(music && music->loops == INT32_MAX);
    EXPECT_EQ(lab->y(), 768);

    // The dive: the labyrinth's play begins two seconds after the tap, with the mole at the start.
    EXPECT_TRUE(run.tickUntil([&] { return lab->state == 1; }, 70));
    EXPECT_NEAR(run.now() - tapped, 2000 + vantor_test::kFrameMs, 2 * vantor_test::kFrameMs);
    EXPECT_EQ(lab->y(), 0);
    EXPECT_EQ(game->moleBigMc->y(), 288 - 768);
    EXPECT_FALSE(lab->startPoint->visible());

    // The crawl in: the start marker leaves play, the first worm runs, and the finger takes over.
    EXPECT_TRUE(waitForTouch(*lab));
    EXPECT_EQ(lab->state, 2);
    EXPECT_TRUE(std::none_of(lab->items.begin(), lab->items.end(), [](const auto& item) { return item->type == "start"; }));
    EXPECT_TRUE(lab->start->visible()) << "the touched marker stays";
    const Corridors ways(*lab);
    eatWorms(lab, ways);
    if (::testing::Test::HasFatalFailure()) return "";
    // The lock and the arrow, once.
    EXPECT_TRUE(lab->doorsArr->visible());
    EXPECT_TRUE(mazeClip(*lab->doorsMc.get(), "key")->currentFrame() > 1);

    const auto home = reachDoors(lab, ways);
    if (!home) return "";
    EXPECT_EQ(lab->getChildAt(lab->numChildren() - 1).get(), home.get());

    // One wrong drop: the head says no and the key flies back to the bundle.
    const int32_t first = home->raktai[0]->typeID;
    const int wrong = holeFor(*home, first) % 4 + 1;
    double dropped = dragKey(*home, 1, wrong);
    EXPECT_EQ(mazeClip(*home->mole.get(), "moleHeadDO")->currentLabel(), "no");
    EXPECT_FALSE(smallKey(*home, 1)->visible());
    run.tick(12);
    EXPECT_NE(run.started("Kurmis_wrong_key", dropped), nullptr);
    EXPECT_TRUE(smallKey(*home, 1)->visible()) << "back in the bundle";
    EXPECT_FALSE(home->raktai[0]->visible());
    EXPECT_TRUE(home->keysEnabled);

    // The four right ones: each flies into its hole and turns; the doors open once, a second after
    // the fourth has turned, and the photo three seconds later.
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE(n);
      dropped = dragKey(*home, n, holeFor(*home, home->raktai[size_t(n - 1)]->typeID));
      EXPECT_EQ(mazeClip(*home->mole.get(), "moleHeadDO")->currentLabel(), "right_key");
      EXPECT_TRUE(run.tickUntil([&] { return home->unlocked == n; }, 30));
      EXPECT_NEAR(run.now() - dropped, 750, 3 * vantor_test::kFrameMs);
      EXPECT_NE(run.started("Kurmis_right_key", dropped), nullptr);
      const auto key = home->raktai[size_t(n - 1)];
      EXPECT_EQ(key->parent()->name(), "holder") << "in its keyhole";
      EXPECT_NEAR(key->x(), 0, 1e-9);
    }
    const double turned = run.now();
    EXPECT_TRUE(run.tickUntil([&] { return home->doors->currentFrame() > 1; }, 40));
    EXPECT_NEAR(run.now() - turned, 1000, 2 * vantor_test::kFrameMs);
    const double opened = run.now();
    EXPECT_TRUE(run.tickUntil([&] { return home->finalShot->currentFrame() > 1; }, 120));
    EXPECT_NEAR(run.now() - opened, 3000, 2 * vantor_test::kFrameMs);
    const double photo = run.now();
    EXPECT_TRUE(run.tickUntil([&] { return seen("**MazeGame function Function() {}", from); }, 140));
    EXPECT_NE(run.started("Camera", photo), nullptr);
    EXPECT_NE(run.stopped("KurmisMZK", photo), nullptr) << "the camera stops the music";

    // The hub's reset.
    run.tick(5);
    EXPECT_EQ(run.count("**MazeGame function Function() {}"), static_cast<int>(plays_ + 1));
    EXPECT_EQ(game->labyrinth, nullptr);
    EXPECT_EQ(lab->parent(), nullptr);
    EXPECT_EQ(home->finalShot->currentFrame(), 1) << "the photo, rewound once its own script had returned";
    EXPECT_FALSE(home->finalShot->isPlaying());
    EXPECT_TRUE(Time::functions.empty()) << "no delay left";
    {
      const flash::Runtime::Activation active(runtime());
      const auto taps = game->moleBigMc->over->listeners(MouseEvent::MOUSE_DOWN, false);
      EXPECT_TRUE(taps && taps->size() == 1);
    }
    ++plays_;
    return std::string(lab->className());
  }

  vantor_test::LiveRun run;
  size_t plays_ = 0;
};

TEST_F(MazePlayTest, ThreePlaysGoThroughTheThreeLabyrinthsInTurn) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  // The greeting.
  EXPECT_TRUE(run.tickUntil([&] { return run.started("Kurmis_pasisveikina") != nullptr; }, 90));
  const auto backend = vantor_test::jsonLines(data.path() / "backend.jsonl");
  EXPECT_EQ(playThrough(game), "Labyrinth1");
  const auto logged = vantor_test::jsonLines(data.path() / "backend.jsonl");
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const auto& line) {
    return line.value("name", "") == "MG Start" && line.contains("properties") &&
           line["properties"].value("game", "") == "[object MazeGame]";
  }));
  waitActive(game);
  EXPECT_EQ(playThrough(game), "Labyrinth2");
  waitActive(game);
  EXPECT_EQ(playThrough(game), "Labyrinth3");
  waitActive(game);
  const auto fourth = tapMole(game);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->className(), "Labyrinth1");
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// A play left in each phase, by the exit button or by the application going to the background: the
// game resets at once, what the dropped play still has pending ends harmlessly, nothing fails and no
// sound of the play goes on.
using Leave = vantor_test::LiveRun::Leave;

struct MazeReset {
  const char* phase;
  Leave how;
};

class MazeResetTest : public MazePlayTest, public ::testing::WithParamInterface<MazeReset> {
 protected:
  // Plays up to the phase; the finger may be left down (released after the reset).
  void reach(const std::string& phase, const std::shared_ptr<MazeGame>& game) {
    lab = tapMole(game);
    ASSERT_TRUE(lab);
    if (phase == "dive") return run.tick(20);
    ASSERT_TRUE(run.tickUntil([&] { return lab->state == 1; }, 70));
    if (phase == "intro") return run.tick(2);
    ASSERT_TRUE(waitForTouch(*lab));
    const Corridors ways(*lab);
    finger = toStage(*lab, head(*lab));
    run.press(*finger);
    run.tick();
    if (phase == "finger down") {
      run.move({finger->x, finger->y + 60});
      return run.tick(5);
    }
    if (phase == "eating") {
      const auto worm = lab->items.front().shared();
      ASSERT_TRUE(lead(
          lab, ways, [&] { return wormAt(*lab, *worm); }, [&] { return lab->state == 4; }, 1500));
      return run.tick(5);
    }
    run.release(*finger);
    run.tick();
    finger.reset();
    eatWorms(lab, ways);
    if (phase == "before the home") {
      const Point doors(lab->doors->x(), lab->doors->y());
      const double before = run.now();
      finger = toStage(*lab, head(*lab));
      run.press(*finger);
      run.tick();
      ASSERT_TRUE(lead(
          lab, ways, [&] { return std::optional<Point>(doors); },
          [&] { return run.started("Raktas_01", before) != nullptr; }, 1500));
      return;
    }
    home = reachDoors(lab, ways);
    ASSERT_TRUE(home);
    const auto startDrag = [&](int n) {
      const Point from = run.centreOf(*smallKey(*home, n));
      run.press(from);
      run.tick();
      run.move({from.x - 200, from.y - 100});
      run.tick(3);
      finger = Point(from.x - 200, from.y - 100);
    };
    if (phase == "mid-drag") {
      startDrag(1);
      ASSERT_TRUE(home->moving) << "the finger did not take the key";
      return;
    }
    dragKey(*home, 1, holeFor(*home, home->raktai[0]->typeID));
    if (phase == "key flights") {
      startDrag(2);
      ASSERT_EQ(home->unlocked, 0) << "the first key still flies";
      return;
    }
    for (int n = 2; n <= 4; ++n) dragKey(*home, n, holeFor(*home, home->raktai[size_t(n - 1)]->typeID));
    ASSERT_TRUE(run.tickUntil([&] { return home->doors->currentFrame() > 1; }, 90));
    if (phase == "doors open") return run.tick(10);
    ASSERT_TRUE(run.tickUntil([&] { return home->finalShot->currentFrame() > 1; }, 120));
    run.tick(60);  // the photo
  }

  std::shared_ptr<Labyrinth> lab;
  std::shared_ptr<MoleHome> home;
  std::optional<Point> finger;
};

TEST_P(MazeResetTest, LeavingAPlayInAnyPhaseEndsItCleanly) {
  const MazeReset reset = GetParam();
  const auto game = openGame();
  ASSERT_TRUE(game);
  ASSERT_NO_FATAL_FAILURE(reach(reset.phase, game));
  // By the exit button every finger lifts first; sent to the background, the finger stays down and
  // lifts after the reset.
  if (reset.how == Leave::ExitButton) finger.reset();
  run.leave(reset.how);
  EXPECT_EQ(game->labyrinth, nullptr);
  EXPECT_EQ(lab->parent(), nullptr);
  if (home) {
    EXPECT_EQ(home->finalShot->currentFrame(), 1) << "the photo put back";
  }
  // From here on only what the dropped play left pending holds it.
  const std::weak_ptr<Labyrinth> droppedLab = lab;
  const std::weak_ptr<MoleHome> droppedHome = home;
  lab.reset();
  home.reset();
  if (finger) run.release(*finger);
  run.tick(2);
  const double after = run.now();
  const size_t traced = run.trace.size();
  run.tick(400);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
  // The hub's music comes back and the mole on the tree may greet again; nothing of the play sounds.
  for (const auto& entry : run.sounds.entries()) {
    if (entry.time < after || entry.kind != Entry::Start) continue;
    EXPECT_TRUE(entry.sound == "Paukstukai" || entry.sound == "Kurmis_pasisveikina") << entry.sound << " at " << entry.time;
  }
  {
    const flash::Runtime::Activation active(runtime());
    for (const auto* channel : flash::media::Audio::current().playing())
      EXPECT_NE(channel->sound().className, "KurmisMZK") << "the maze music plays on";
  }
  for (const char* line : {"onMouseDownH", "**MazeGame function Function() {}"})
    EXPECT_FALSE(seen(line, traced)) << line;
  // Once what the play still had pending has run (an eating pause, the home's coming, a key's
  // flight), nothing holds the dropped labyrinth or home any more; what would, is told.
  if (const auto held = droppedLab.lock()) ADD_FAILURE() << "the labyrinth is held: " << ::testing::PrintToString(run.hooksLeftBy(*held));
  if (const auto held = droppedHome.lock()) ADD_FAILURE() << "the home is held: " << ::testing::PrintToString(run.hooksLeftBy(*held));
}

INSTANTIATE_TEST_SUITE_P(
    Phases, MazeResetTest,
    ::testing::Values(MazeReset{"dive", Leave::ExitButton}, MazeReset{"dive", Leave::Deactivation},
                      MazeReset{"intro", Leave::ExitButton}, MazeReset{"intro", Leave::Deactivation},
                      MazeReset{"finger down", Leave::ExitButton}, MazeReset{"finger down", Leave::Deactivation},
                      MazeReset{"eating", Leave::ExitButton}, MazeReset{"eating", Leave::Deactivation},
                      MazeReset{"before the home", Leave::ExitButton}, MazeReset{"before the home", Leave::Deactivation},
                      MazeReset{"mid-drag", Leave::ExitButton}, MazeReset{"mid-drag", Leave::Deactivation},
                      MazeReset{"key flights", Leave::ExitButton}, MazeReset{"key flights", Leave::Deactivation},
                      MazeReset{"doors open", Leave::ExitButton}, MazeReset{"doors open", Leave::Deactivation},
                      MazeReset{"photo", Leave::ExitButton}, MazeReset{"photo", Leave::Deactivation}),
    [](const auto& param) {
      std::string name =
          std::string(param.param.phase) + (param.param.how == Leave::ExitButton ? " by exit" : " by deactivation");
      std::replace(name.begin(), name.end(), ' ', '_');
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// The mole is tapped while the hub is still bringing its part into view: nothing starts; once the
// part has come to rest the tap works.
TEST_F(MazePlayTest, ATapWhileTheHubMovesStartsNothing) {
  // On the page above, then down to the mole's.
  ASSERT_TRUE(run.openGame(kMazePage - 1));
  const auto game = std::dynamic_pointer_cast<MazeGame>(run.find(vantor_test::gamePath(kMazePage)));
  ASSERT_TRUE(game);
  run.tap(*run.find("Main.Navigator.Tree.Controlls.downArrow"));
  const auto part = run.find("Main.Navigator.Tree.TreePart6");
  ASSERT_TRUE(run.tickUntil([&] { return part->y() < 300; }, 30));
  ASSERT_FALSE(game->activated) << "the hub settled too soon for this test";
  run.tap(*game->moleBigMc->over.get());
  EXPECT_EQ(run.count("gameStarterHadler-----------------"), 0);
  EXPECT_EQ(game->labyrinth, nullptr);
  waitActive(game);
  run.tick(10);
  ASSERT_TRUE(tapMole(game));
  EXPECT_EQ(run.count("gameStarterHadler-----------------"), 1);
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

// The game fills the window at every shape, from the tree's page through the maze and the home to
// the photo, and plays through there too.
struct Window {
  int32_t width, height;
};

class MazeWindowTest : public MazePlayTest, public ::testing::WithParamInterface<Window> {
 protected:
  MazeWindowTest() : MazePlayTest(GetParam().width, GetParam().height) {}

  // The window's edge pixels (corners and middles) that the stage's white still shows through.
  std::string whiteEdges() {
    const auto [w, h] = GetParam();
    player::Renderer renderer(runtime(), w, h);
    {
      const flash::Runtime::Activation active(runtime());
      renderer.render(run.player().stage());
    }
    std::string white;
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}, {w / 2, h - 1},
                               {0, h / 2}, {w - 1, h / 2}})
      if (renderer.pixel(x, y) == 0xffffffffu) white += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
    return white;
  }
};

TEST_P(MazeWindowTest, TheGameFillsTheWindowAndPlaysThrough) {
  const auto game = openGame();
  ASSERT_TRUE(game);
  EXPECT_EQ(whiteEdges(), "") << "the mole's page";
  const auto lab = tapMole(game);
  ASSERT_TRUE(lab);
  run.tick(45);
  EXPECT_EQ(whiteEdges(), "") << "the dive";
  ASSERT_TRUE(waitForTouch(*lab));
  EXPECT_EQ(whiteEdges(), "") << "the labyrinth";
  const Corridors ways(*lab);
  eatWorms(lab, ways);
  const auto home = reachDoors(lab, ways);
  ASSERT_TRUE(home);
  EXPECT_EQ(whiteEdges(), "") << "the home";
  for (int n = 1; n <= 4; ++n) dragKey(*home, n, holeFor(*home, home->raktai[size_t(n - 1)]->typeID));
  ASSERT_TRUE(run.tickUntil([&] { return home->finalShot->currentFrame() > 30; }, 300));
  EXPECT_EQ(whiteEdges(), "") << "the photo";
  ASSERT_TRUE(run.tickUntil([&] { return game->labyrinth == nullptr; }, 120));
  EXPECT_TRUE(run.uncaught.empty()) << run.uncaught.front().toString();
}

INSTANTIATE_TEST_SUITE_P(Windows, MazeWindowTest,
                         ::testing::Values(Window{900, 2100}, Window{2100, 900}, Window{1024, 768}, Window{1136, 640}),
                         [](const ::testing::TestParamInfo<Window>& w) {
                           return std::to_string(w.param.width) + "x" + std::to_string(w.param.height);
                         });

}  // namespace maze_play
