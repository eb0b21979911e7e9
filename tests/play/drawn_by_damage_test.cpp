// A visit drawn frame by frame as the window draws it, only what changed drawn anew, looks on every frame
// like the same frame drawn whole by a renderer that keeps nothing: the start screen and the hub, then
// each written game started, played with a finger and left, or the grown-ups screen dragged and the
// promotion screen, on two screens of different shapes. Each part of the visit is a test of its own, so
// that the parts, each drawn twice a frame, share out the cores.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>

#include "flash/display/Stage.h"
#include "player/Renderer.h"
#include "support/Support.h"

namespace {

using flash::geom::Point;
using vantor_test::LiveRun;

// A picture kept from earlier frames may put an edge up to 1/16 pixel off across and down: an
// anti-aliased pixel (a corner's, of both) may differ by up to 1/8 of a channel's range, with a step of
// rounding each way; nothing else by more than rounding.
constexpr int kEdgeTolerance = 34;

// Every frame is drawn by what changed; it is compared with the frame drawn whole on every frame, or under
// the sanitizers, where drawing whole is many times dearer, on every third: a fault of drawing by damage
// leaves its mark on the frames after it until something draws over it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCompareEvery = 3;
#else
constexpr int kCompareEvery = 1;
#endif

struct Screen {
  int32_t width, height;
};
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.width << " x " << screen.height; }

// A part of the visit: a game of the hub by its index in the games' table, or past them the screens
// around the hub.
using Part = size_t;
std::string nameOf(Part part) {
  return part < vantor_test::games().size() ? std::string(vantor_test::shortName(vantor_test::games()[part].gameClass))
                                            : "Screens";
}

class DrawnByDamageTest : public ::testing::TestWithParam<std::tuple<Screen, Part>>,
                          public vantor_test::GameFolders {};

TEST_P(DrawnByDamageTest, EveryFrameOfAVisitLooksAsDrawnWhole) {
  const auto [screen, part] = GetParam();
  LiveRun run(assets.path(), data.path(), 1, screen.width, screen.height);
  player::Player& player = run.player();
  player::Renderer drawn(player.runtime(), screen.width, screen.height);

  struct Worst {
    int difference = 0, x = 0, y = 0;
    int64_t tick = 0;
  } worst;
  int frames = 0, partly = 0;  // frames drawn, and those of them drawn only in part
  player.setRenderer([&] {
    drawn.render(player.stage());
    const player::Renderer::Area changed = drawn.takeChanged();
    if (int64_t(changed.right - changed.left) * (changed.bottom - changed.top) < int64_t(screen.width) * screen.height)
      ++partly;
    if (++frames % kCompareEvery != 0) return;
    player::Renderer whole(player.runtime(), screen.width, screen.height);
    whole.render(player.stage());
    for (int32_t y = 0; y < screen.height; ++y) {
      const auto* a = reinterpret_cast<const uint32_t*>(drawn.pixels() + ptrdiff_t(y) * drawn.stride());
      const auto* e = reinterpret_cast<const uint32_t*>(whole.pixels() + ptrdiff_t(y) * whole.stride());
      for (int32_t x = 0; x < screen.width; ++x) {
        if (a[x] == e[x]) continue;
        for (int shift = 0; shift < 32; shift += 8) {
          const int delta = std::abs(int((a[x] >> shift) & 255) - int((e[x] >> shift) & 255));
          if (delta > worst.difference) worst = {delta, x, y, run.ticks()};
        }
      }
    }
  });

  ASSERT_TRUE(run.waitForHome());
  ASSERT_TRUE(run.openHub());
  const Point middle(screen.width / 2.0, screen.height / 2.0);
  if (part < vantor_test::games().size()) {
    const vantor_test::GameRow& row = vantor_test::games()[part];
    ASSERT_TRUE(run.openGame(row.page)) << row.gameClass;
    const auto start = run.find(vantor_test::startPath(row.page));
    ASSERT_TRUE(start) << row.gameClass;
    run.tap(*start);
    run.tick(150);
    // A finger across the scene, around its middle and back, then the play left to itself a while.
    run.drag(middle, {middle.x + screen.width / 4.0, middle.y + screen.height / 5.0}, 30);
    run.drag({middle.x - screen.width / 5.0, middle.y}, {middle.x + screen.width / 5.0, middle.y - screen.height / 4.0},
             30);
    run.tick(60);
    run.leave(LiveRun::Leave::ExitButton);
    run.tick(30);
  } else {
    // Sent away and brought back: the start screen, then the grown-ups screen and the promotion screen.
    run.leave(LiveRun::Leave::Deactivation);
    run.tick(20);
    for (const char* path : {"Main.Navigator.Home.growBut", "Main.Navigator.Grownup",
                             "Main.Navigator.Grownup.exitButt", "Main.Navigator.Home.brim",
                             "Main.Navigator.More.exitButt"}) {
      ASSERT_TRUE(run.tickUntil([&] { return run.find(path) != nullptr; }, 100)) << path;
      if (std::string(path) == "Main.Navigator.Grownup") {
        const Point at = run.centreOf(*run.find(path));
        run.drag(at, {at.x, at.y - screen.height / 4.0}, 6);
      } else {
        run.tap(*run.find(path));
      }
      run.tick(40);
    }
  }

  EXPECT_LE(worst.difference, kEdgeTolerance)
      << "tick " << worst.tick << ", at " << worst.x << "," << worst.y << " of " << screen.width << " x "
      << screen.height;
  // Many frames changed only in part: the visit tells something about drawing by what changed. (Of the
  // whole visit, most did; the maze redraws its whole scene only while the labyrinth slides in.)
  EXPECT_GT(partly, frames / 4) << partly << " of " << frames;
}

INSTANTIATE_TEST_SUITE_P(Visits, DrawnByDamageTest,
                         ::testing::Combine(::testing::Values(Screen{1024, 768}, Screen{1280, 600}),
                                            ::testing::Range(Part{0}, Part{vantor_test::games().size() + 1})),
                         [](const auto& p) {
                           const Screen screen = std::get<0>(p.param);
                           return std::to_string(screen.width) + "x" + std::to_string(screen.height) + "_" +
                                  nameOf(std::get<1>(p.param));
                         });

}  // namespace
