// Long runs of seeded random input over every screen, in legs that run side by side: taps (half of them on something that listens,
// so the monkey finds its way through the screens), drags with a second finger held meanwhile,
// resizes, and the window hidden and shown. While a game of the hub is being played the monkey plays
// it and seldom leaves it: it sweeps a finger over the large things that listen (a surface to steer
// on), takes the small ones and carries them onto the things the game shows, trying first what it has
// not tried, and taps them. Nothing may crash or trip the sanitizers, and every file the run leaves in
// the data folder holds whole JSON lines. Then each game alone, started from the hub and played by the
// monkey without leaving, is played to its end: a game's own art, not its neighbours', decides how
// soon random play finishes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameRun.h"
#include "Inspect.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "flash/Runtime.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/Stage.h"
#include "flash/geom/Rectangle.h"
#include "player/Renderer.h"
#include "support/Games.h"
#include "support/Live.h"
#include "support/Play.h"

namespace {

namespace fs = std::filesystem;
using com::brimwick::vantor::view::minigame::MiniGameEvent;
using com::brimwick::vantor::view::tree::Tree;
using flash::display::DisplayObject;
using flash::display::DisplayObjectContainer;
using flash::geom::Rectangle;

// A hundred thousand frames in all: ten legs of two runs of five thousand frames.
constexpr int kLegs = 10, kRunsPerLeg = 2, kFramesPerRun = 5'000;
constexpr uint64_t kSeed = 20261217;

struct StagePoint {
  double x, y;
};

// A visible object with some size, and its bounds on the stage (the stage's own: the stage's area).
struct Thing {
  const DisplayObject* object;
  Rectangle bounds;

  StagePoint centre() const { return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2}; }
};

Rectangle boundsOf(const DisplayObject& object) {
  if (const auto* stage = dynamic_cast<const flash::display::Stage*>(&object))
    return {0, 0, double(stage->stageWidth()), double(stage->stageHeight())};
  return object.getBounds(object.stage().get());
}

bool listens(const DisplayObject& object) {
  static constexpr const char* kPressTypes[] = {"click", "mouseDown", "mouseUp", "touchBegin", "touchEnd", "touchTap"};
  return std::any_of(std::begin(kPressTypes), std::end(kPressTypes),
                     [&](const char* type) { return object.hasEventListener(type); });
}

// The visible things with some size on the stage under `object` (it included) that listen for a press or
// a tap, or with `all`, every one. What lies off the stage (a game on a page of the hub out of view) a
// child cannot touch.
void look(const DisplayObject& object, std::vector<Thing>& out, bool all = false) {
  if (!object.visible()) return;
  if (all || listens(object)) {
    const Rectangle bounds = boundsOf(object);
    const Rectangle stage = boundsOf(*object.stage());
    if (bounds.width > 0 && bounds.height > 0 && bounds.intersects(stage)) out.push_back({&object, bounds});
  }
  // The children of a container that takes their presses itself (as a tree page on the move does)
  // listen in vain.
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object);
      container && (all || container->mouseChildren()))
    for (int32_t i = 0; i < container->numChildren(); ++i) look(*container->getChildAt(i), out, all);
}

bool within(const DisplayObject& object, const DisplayObject& ancestor) {
  for (const DisplayObject* at = &object; at; at = at->parentRaw())
    if (at == &ancestor) return true;
  return false;
}

// Every line of the file is a whole JSON value, and the file ends with a line break.
void expectWholeJsonLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  if (text.empty()) return;
  EXPECT_EQ(text.back(), '\n') << file << " ends inside a line";
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    EXPECT_TRUE(nlohmann::json::accept(line)) << file << ":" << number << ": " << line.substr(0, 200);
  }
}

// The random input: at most one gesture at a time, each spread over some frames. The first finger is
// touch point 0 (the mouse); a second finger, touch point 1, is held down during half of the drags.
class Monkey {
 public:
  // Within a game only: the monkey never leaves a play and waits while none is under way.
  enum class Reach { Everywhere, GameOnly };
  Monkey(player::Player& player, uint64_t seed, Reach reach = Reach::Everywhere)
      : player_(player), random_(seed), reach_(reach) {}

  // The input delivered before this frame's tick.
  void act() {
    const flash::Runtime::Activation active(player_.runtime());
    if (hidden_ > 0) {
      if (--hidden_ == 0) player_.activate();
      return;
    }
    if (down_) return moveOn();
    const auto tree = std::dynamic_pointer_cast<Tree>(vantor::findByPath(player_.stage(), "Main.Navigator.Tree"));
    const bool playing = tree && tree->minigameOn && tree->currentMinigame;
    if (!playing) tried_.clear();
    if (!playing && reach_ == Reach::GameOnly) return;
    if (uniform(0, 1) > (playing ? 0.5 : 0.15)) return;  // most frames bring nothing new
    std::vector<Thing> listening;
    look(player_.stage(), listening);
    if (playing)
      play(std::move(listening), *tree);
    else
      wander(listening);
  }

 private:
  // One leg of a finger's way: `frames` frames to `to`.
  struct Leg {
    StagePoint to;
    int frames;
  };
  // A carry, to remember: the thing and the target by serial, and where the target was (to 32 px; a
  // target that has moved since is worth another try).
  using Carry = std::tuple<uint64_t, uint64_t, int64_t, int64_t>;

  // Anywhere: taps on what listens, presses and drags anywhere, resizes, the window hidden.
  void wander(const std::vector<Thing>& listening) {
    const double pick = uniform(0, 1);
    if (pick < 0.45) {
      touch(listening.empty() ? randomPoint() : pressPoint(pickSource(listening)), {});
    } else if (pick < 0.65) {
      touch(randomPoint(), {});
    } else if (pick < 0.92) {
      touch(randomPoint(), {{randomPoint(), 2 + static_cast<int>(index(30))}});
    } else if (pick < 0.995) {
      resize();
    } else {
      hide();
    }
  }

  // In a game: a large thing that listens is swept over, a small one carried somewhere or tapped; now
  // and then a press anywhere; seldom the game left. The exit button is pressed only to leave.
  void play(std::vector<Thing> listening, const Tree& tree) {
    const auto exitButton = tree.exitButt;
    std::erase_if(listening, [&](const Thing& thing) { return thing.object == exitButton.get(); });
    const double pick = uniform(0, 1);
    if (pick >= 0.999 && reach_ == Reach::Everywhere) {
      if (uniform(0, 1) < 0.5)
        touch(Thing{exitButton.get(), boundsOf(*exitButton)}.centre(), {});
      else
        hide();
      return;
    }
    if (pick >= 0.9 || listening.empty()) {
      const StagePoint start = randomPoint();
      if (player_.targetAt(start.x, start.y) != exitButton) touch(start, {});
      return;
    }
    const Thing source = pickSource(listening);
    const StagePoint start = pressPoint(source);
    if (player_.targetAt(start.x, start.y) == exitButton) return;
    if (isSmall(source)) {
      if (uniform(0, 1) < 0.2) return touch(start, {});
      // The thing's middle onto the target's.
      const StagePoint middle = source.centre(), onto = carryTarget(*source.object, *tree.currentMinigame);
      touch(start, {{{onto.x + start.x - middle.x, onto.y + start.y - middle.y}, 8 + static_cast<int>(index(22))}});
      return;
    }
    if (uniform(0, 1) < 0.4) return touch(start, {});
    // A sweep over the part of it that is on the stage.
    const double left = std::max(source.bounds.x, 0.0), top = std::max(source.bounds.y, 0.0);
    const double right = std::min(source.bounds.x + source.bounds.width, double(player_.stage().stageWidth()));
    const double bottom = std::min(source.bounds.y + source.bounds.height, double(player_.stage().stageHeight()));
    std::vector<Leg> legs;
    for (size_t n = 2 + index(3); n > 0; --n)
      legs.push_back({{uniform(left, std::max(left, right)), uniform(top, std::max(top, bottom))},
                      6 + static_cast<int>(index(12))});
    touch(start, std::move(legs));
  }

  // One of the things that listen; small ones (buttons, things to take and carry) get three times the
  // attention of large ones.
  Thing pickSource(const std::vector<Thing>& listening) {
    std::vector<double> weights;
    for (const Thing& thing : listening) weights.push_back(isSmall(thing) ? 3 : 1);
    return listening[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_)];
  }

  // Small enough to take and carry somewhere: at most a quarter of the stage's width and height.
  bool isSmall(const Thing& thing) const {
    return thing.bounds.width <= player_.stage().stageWidth() / 4.0 &&
           thing.bounds.height <= player_.stage().stageHeight() / 4.0;
  }

  // A point where a press reaches the thing: its centre, or else the point of a 5 x 5 grid over its
  // bounds nearest the centre that does; the centre when none does.
  StagePoint pressPoint(const Thing& thing) {
    const StagePoint middle = thing.centre();
    const auto reaches = [&](StagePoint p) {
      const auto target = player_.targetAt(p.x, p.y);
      return target && within(*target, *thing.object);
    };
    if (reaches(middle)) return middle;
    std::optional<StagePoint> best;
    const auto distance = [&](StagePoint p) { return std::hypot(p.x - middle.x, p.y - middle.y); };
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const StagePoint p{thing.bounds.x + thing.bounds.width * i / 4, thing.bounds.y + thing.bounds.height * j / 4};
        if ((!best || distance(p) < distance(*best)) && reaches(p)) best = p;
      }
    return best.value_or(middle);
  }

  // Where to carry the small thing: the centre of something the game shows that is neither the thing
  // nor part of it and does not cover much of the stage. What the monkey has not yet carried it to
  // comes first, named things (those the game's code knows by name) before the rest.
  StagePoint carryTarget(const DisplayObject& thing, const DisplayObject& game) {
    std::vector<Thing> shown;
    look(game, shown, true);
    std::vector<const Thing*> named, unnamed, any;
    for (const Thing& target : shown) {
      if (within(*target.object, thing) || target.bounds.width > player_.stage().stageWidth() / 2.0 ||
          target.bounds.height > player_.stage().stageHeight() / 2.0)
        continue;
      any.push_back(&target);
      if (tried_.count(carry(thing, target))) continue;
      (target.object->name().empty() ? unnamed : named).push_back(&target);
    }
    const auto& from = !named.empty() ? named : !unnamed.empty() ? unnamed : any;
    if (from.empty()) return randomPoint();
    const Thing& target = *from[index(from.size())];
    tried_.insert(carry(thing, target));
    return target.centre();
  }
  static Carry carry(const DisplayObject& thing, const Thing& target) {
    const StagePoint at = target.centre();
    return {thing.serial(), target.object->serial(), std::llround(at.x / 32), std::llround(at.y / 32)};
  }

  // The first finger put down at `start` and moved along the legs (none: a tap held a few frames)
  // before it comes up; along a way of some length, half of the time, a second finger is held down.
  void touch(StagePoint start, std::vector<Leg> legs) {
    at_ = start;
    player_.pointerDown(start.x, start.y);
    down_ = true;
    if (legs.empty()) legs.push_back({start, 1 + static_cast<int>(index(5))});
    legs_.assign(legs.begin(), legs.end());
    frames_ = 0;
    if ((legs_.size() > 1 || legs_.front().frames > 5) && uniform(0, 1) < 0.5) {
      second_ = randomPoint();
      player_.pointerDown(second_.x, second_.y, 1);
      secondDown_ = true;
    }
  }
  // A frame of the way: the finger moves on along its leg; at the end of the last it comes up.
  void moveOn() {
    const Leg& leg = legs_.front();
    const int left = leg.frames - frames_;
    if (leg.to.x != at_.x || leg.to.y != at_.y) {
      at_.x += (leg.to.x - at_.x) / left;
      at_.y += (leg.to.y - at_.y) / left;
      player_.pointerMove(at_.x, at_.y);
    }
    if (++frames_ < leg.frames) return;
    legs_.pop_front();
    frames_ = 0;
    if (!legs_.empty()) return;
    player_.pointerUp(at_.x, at_.y);
    down_ = false;
    if (secondDown_) {
      player_.pointerUp(second_.x, second_.y, 1);
      secondDown_ = false;
    }
  }

  void resize() { player_.resize(100 + static_cast<int32_t>(index(1900)), 100 + static_cast<int32_t>(index(1400))); }
  // The window hidden for a while (which ends the analytics' session, and the game being played).
  void hide() {
    player_.deactivate();
    hidden_ = 1 + static_cast<int>(index(60));
  }

  StagePoint randomPoint() {
    const auto& stage = player_.stage();
    return {uniform(-20, stage.stageWidth() + 20), uniform(-20, stage.stageHeight() + 20)};
  }
  double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }
  size_t index(size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random_); }

  player::Player& player_;
  std::mt19937_64 random_;
  Reach reach_;
  bool down_ = false, secondDown_ = false;
  int hidden_ = 0;        // frames left with the window hidden
  std::deque<Leg> legs_;  // the way of the finger that is down
  int frames_ = 0;        // of the current leg
  StagePoint at_{0, 0}, second_{0, 0};
  std::set<Carry> tried_;  // the carries of the play under way
};

class MonkeyTest : public vantor_test::PlayFixture, public ::testing::WithParamInterface<int> {};

// A leg is a run started afresh on the leg's data folder (the hub has no way back to the start screen, so
// one long run would stay in the hub), then started again on the same folder, as a child would. The legs
// are tests of their own, so that they share out the cores.
TEST_P(MonkeyTest, RandomInputOverEveryScreen) {
  const int leg = GetParam();
  for (int run = 0; run < kRunsPerLeg; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const uint64_t seed = kSeed + uint64_t(leg * kRunsPerLeg + run);
    vantor::Options options;
    options.seed = seed;
    options.dataDir = data.path();
    const auto player = vantor::makeRun(vantor::loadMovie(assets.path(), err), options, assets.path(), {}, err);
    ASSERT_TRUE(player) << err.str();
    // As the hosts have one: the pictures a game cuts from its art are drawn by it.
    const player::Renderer renderer(player->runtime(), 1024, 768);
    vantor::startDocument(*player);
    Monkey monkey(*player, seed);
    for (int frame = 2; frame <= kFramesPerRun; ++frame) {
      monkey.act();
      player->tick();
    }
  }

  // The monkey found its way: into the hub, where it started a game, and to the grown-ups screen or the
  // promotion screen (most legs of these seeds go to both). A page opened after the game was
  // sent to the background is not logged (its analytics session is over), so the games started tell that
  // the hub opened.
  const auto events = backendEvents();
  EXPECT_GT(std::count(events.begin(), events.end(), "MG Start"), 0) << "no game was started";
  const std::vector<std::string> visited = pages();
  const std::set<std::string> screens(visited.begin(), visited.end());
  EXPECT_TRUE(screens.count("Grown-Ups Stuff") || screens.count("More From Brim Wick"))
      << "neither the grown-ups screen nor the promotion screen opened";

  for (const auto& entry : fs::recursive_directory_iterator(data.path()))
    if (entry.is_regular_file() && entry.path().extension() == ".jsonl") expectWholeJsonLines(entry.path());
}

INSTANTIATE_TEST_SUITE_P(Legs, MonkeyTest, ::testing::Range(0, kLegs));

// Each game that random play can finish, started from the hub and played by the monkey alone until
// it tells the hub its play has finished.
class RandomPlayTest : public ::testing::TestWithParam<vantor_test::GameRow>, public vantor_test::GameFolders {};

constexpr int kPlayFrames = 60'000;

TEST_P(RandomPlayTest, TheMonkeyPlaysTheGameToItsEnd) {
  const vantor_test::GameRow& row = GetParam();
  vantor_test::LiveRun run(assets.path(), data.path(), kSeed);
  const auto game = run.openGame(row.page);
  ASSERT_TRUE(game);
  bool finished = false;
  game->addEventListener(MiniGameEvent::GAME_FINISH, [&finished](flash::events::Event&) { finished = true; });
  const auto start = run.find(vantor_test::startPath(row.page));
  ASSERT_TRUE(start);
  run.tap(*start);
  Monkey monkey(run.player(), kSeed, Monkey::Reach::GameOnly);
  for (int frame = 0; frame < kPlayFrames && !finished; ++frame) {
    monkey.act();
    run.tick();
  }
  EXPECT_TRUE(finished) << row.gameClass << " not played to its end in " << kPlayFrames << " frames";
  EXPECT_TRUE(run.uncaught.empty());
}

std::vector<vantor_test::GameRow> gamesRandomPlayEnds() {
  std::vector<vantor_test::GameRow> rows;
  std::ranges::copy_if(vantor_test::games(), std::back_inserter(rows),
                       [](const vantor_test::GameRow& row) { return row.endsByRandomPlay; });
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Games, RandomPlayTest, ::testing::ValuesIn(gamesRandomPlayEnds()),
                         [](const ::testing::TestParamInfo<vantor_test::GameRow>& param) {
                           return std::string(vantor_test::shortName(param.param.gameClass));
                         });

}  // namespace
