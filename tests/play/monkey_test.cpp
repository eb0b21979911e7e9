// A long run of seeded random input over every screen: taps (half of them on something that listens,
// so the monkey finds its way through the screens), drags, second fingers, resizes, and the window
// hidden and shown. Nothing may crash or trip the sanitizers, and every file the run leaves in the
// data folder holds whole JSON lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "flash/Runtime.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/Stage.h"
#include "support/Play.h"

namespace {

namespace fs = std::filesystem;
using flash::display::DisplayObject;
using flash::display::DisplayObjectContainer;

constexpr int kMonkeyFrames = 100'000, kLegs = 10;
constexpr uint64_t kSeed = 20261217;

struct StagePoint {
  double x, y;
};

// The centres of the visible objects that listen for a press or a tap, in stage pixels.
void listeningCentres(const DisplayObject& object, std::vector<StagePoint>& out) {
  if (!object.visible()) return;
  static constexpr const char* kPressTypes[] = {"click", "mouseDown", "mouseUp", "touchBegin", "touchEnd", "touchTap"};
  if (std::any_of(std::begin(kPressTypes), std::end(kPressTypes),
                  [&](const char* type) { return object.hasEventListener(type); })) {
    const auto bounds = object.getBounds(object.stage().get());
    if (bounds.width > 0 && bounds.height > 0)
      out.push_back({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (int32_t i = 0; i < container->numChildren(); ++i) listeningCentres(*container->getChildAt(i), out);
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

// The random input: at most one gesture at a time, each spread over a few frames.
class Monkey {
 public:
  Monkey(player::Player& player, uint64_t seed) : player_(player), random_(seed) {}

  // The input delivered before this frame's tick.
  void act() {
    const flash::Runtime::Activation active(player_.runtime());
    if (waitFrames_ > 0) {
      --waitFrames_;
      if (dragging_) {
        at_.x += step_.x;
        at_.y += step_.y;
        player_.pointerMove(at_.x, at_.y);
      }
      if (waitFrames_ == 0) finish();
      return;
    }
    if (uniform(0, 1) > 0.15) return;  // most frames bring nothing new
    const double pick = uniform(0, 1);
    const auto& stage = player_.stage();
    if (pick < 0.45) {
      std::vector<StagePoint> targets;
      listeningCentres(stage, targets);
      press(targets.empty() ? randomPoint() : targets[index(targets.size())]);
    } else if (pick < 0.65) {
      press(randomPoint());
    } else if (pick < 0.80) {
      press(randomPoint());
      dragging_ = true;
      const StagePoint to = randomPoint();
      waitFrames_ = 2 + static_cast<int>(index(30));
      step_ = {(to.x - at_.x) / waitFrames_, (to.y - at_.y) / waitFrames_};
    } else if (pick < 0.87) {
      const StagePoint p = randomPoint();  // a second finger, down and up in one frame
      player_.pointerDown(p.x, p.y, 1);
      player_.pointerUp(p.x, p.y, 1);
    } else if (pick < 0.94) {
      player_.resize(100 + static_cast<int32_t>(index(1900)), 100 + static_cast<int32_t>(index(1400)));
    } else {
      player_.deactivate();
      hidden_ = true;
      waitFrames_ = 1 + static_cast<int>(index(60));
    }
  }

 private:
  void press(StagePoint p) {
    at_ = p;
    player_.pointerDown(p.x, p.y);
    waitFrames_ = 1 + static_cast<int>(index(5));
  }
  void finish() {
    if (hidden_) {
      player_.activate();
      hidden_ = false;
    } else {
      player_.pointerUp(at_.x, at_.y);
      dragging_ = false;
    }
  }
  StagePoint randomPoint() {
    const auto& stage = player_.stage();
    return {uniform(-20, stage.stageWidth() + 20), uniform(-20, stage.stageHeight() + 20)};
  }
  double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }
  size_t index(size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random_); }

  player::Player& player_;
  std::mt19937_64 random_;
  int waitFrames_ = 0;
  bool dragging_ = false, hidden_ = false;
  StagePoint at_{0, 0}, step_{0, 0};
};

class MonkeyTest : public vantor_test::PlayFixture {};

// The game is started again after each leg (on the same data folder, as a child would): the hub has no
// way back to the start screen, so one long leg would stay in the hub.
TEST_F(MonkeyTest, AHundredThousandFramesOfRandomInputOverEveryScreen) {
  for (int leg = 0; leg < kLegs; ++leg) {
    SCOPED_TRACE("leg " + std::to_string(leg));
    vantor::Options options;
    options.seed = kSeed + leg;
    options.dataDir = data.path();
    const auto player = vantor::makeRun(vantor::loadMovie(assets.path(), err), options, assets.path(), {}, err);
    ASSERT_TRUE(player) << err.str();
    vantor::startDocument(*player);
    Monkey monkey(*player, kSeed + leg);
    for (int frame = 2; frame <= kMonkeyFrames / kLegs; ++frame) {
      monkey.act();
      player->tick();
    }
  }

  // The monkey went everywhere: the hub's games, the grown-ups screen and the promotion screen.
  const std::vector<std::string> visited = pages();
  const std::set<std::string> screens(visited.begin(), visited.end());
  for (const char* screen : {"Home", "Tree", "Grown-Ups Stuff", "More From Brim Wick"})
    EXPECT_TRUE(screens.count(screen)) << screen << " never opened";
  const auto events = backendEvents();
  EXPECT_GT(std::count(events.begin(), events.end(), "MG Start"), 0);

  for (const auto& entry : fs::recursive_directory_iterator(data.path()))
    if (entry.is_regular_file() && entry.path().extension() == ".jsonl") expectWholeJsonLines(entry.path());
}

}  // namespace
