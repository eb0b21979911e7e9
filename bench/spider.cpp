// A tick of the spider game with its web complete while an insect is held and moved each frame: the
// shipped web on the stage of the tree scene (at half size, so all of its field is on the stage),
// woven to its 21st knot by a finger going round the main lines, the insects in flight, and one of
// them held by a finger that moves every frame, the 21 threads searched for the nearest each time. The
// counter "budget" is the tick's share of the 33.3 ms a frame has at 30 frames a second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderWeb.h"
#include "flash/Runtime.h"
#include "flash/display/Stage.h"
#include "flash/events/InputEvents.h"

namespace {

using com::brimwick::vantor::view::minigame::spider::player::SpiderWeb;
using flash::geom::Point;

void BM_SpiderTickCompleteWebInsectHeld(benchmark::State& state) {
  bench::TreeScene scene(1212, 767);
  auto& player = *scene.player;
  const flash::Runtime::Activation active(player.runtime());
  const auto web = flash::create<SpiderWeb>();
  web->setScaleX(0.5);
  web->setScaleY(0.5);
  player.stage().addChild(web);
  web->init();
  player.run(90);  // the spider has walked in to p8
  if (!web->ball->hasEventListener(flash::events::MouseEvent::MOUSE_DOWN))
    return state.SkipWithError("the spider never arrived");

  // Round the crossings of the main lines, from p8.
  const auto cross = [](const auto& m, const auto& n) { return *SpiderWeb::lineIntersectLine(m.A, m.B, n.A, n.B, false); };
  const Point a = cross(web->line1, web->line2), b = cross(web->line2, web->line3), c = cross(web->line3, web->line1);
  const Point centre((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
  const Point p8(web->p8->x(), web->p8->y());
  const double radius = Point::distance(centre, p8);
  double angle = std::atan2(p8.y - centre.y, p8.x - centre.x);
  const auto stagePoint = [&](Point p) { return web->localToGlobal(p); };
  Point at = stagePoint(p8);
  player.pointerDown(at.x, at.y);
  player.tick();
  for (int step = 0; step < 400 && web->allLines.size() < 22; ++step) {
    angle += 4 * std::numbers::pi / 180;
    at = stagePoint({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    player.pointerMove(at.x, at.y);
    player.tick();
  }
  player.pointerUp(at.x, at.y);
  player.run(45);  // the insects come
  if (web->allLines.size() != 22 || web->flys.size() != 2) return state.SkipWithError("the web was not completed");

  // An insect held, its finger going to and fro over the web.
  const auto held = web->flys.front();
  held->dispatchEvent(flash::create<flash::events::MouseEvent>(flash::events::MouseEvent::MOUSE_DOWN));
  if (!held->draging) return state.SkipWithError("the insect was not taken");
  const Point ends[2] = {stagePoint({500, 600}), stagePoint({1200, 900})};
  int frame = 0;
  for (auto _ : state) {
    const double t = (frame++ % 60) / 60.0;
    player.pointerMove(ends[0].x + (ends[1].x - ends[0].x) * t, ends[0].y + (ends[1].y - ends[0].y) * t);
    player.tick();
  }
  state.counters["budget"] = benchmark::Counter(static_cast<double>(state.iterations()) / 30,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpiderTickCompleteWebInsectHeld)->Unit(benchmark::kMicrosecond);

}  // namespace
