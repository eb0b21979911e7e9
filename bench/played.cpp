// The frames a player sees, at a tablet's size (1024 x 768), twice that (2048 x 1536) and a 4K
// monitor's (3840 x 2160): the game started as the hosts start it and fitted to the screen by itself,
// each frame ticked and drawn as the window host does it (HostedRun.h), and moved on by the player's
// input. Each case times the same frames in every run, one by one (the input is scripted and the seed
// fixed): the time is their mean, and the counters their median, 90th percentile and longest. The way to each scene (the intro, the start screen, the hub's pages) is played
// but not drawn; the scene's frames are drawn from ten frames before the timing on.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "GameScenes.h"
#include "HostedRun.h"
#include "com/brimwick/vantor/view/minigame/maze/MazeGame.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "com/brimwick/vantor/view/minigame/owl/player/NightVision.h"
#include "flash/events/InputEvents.h"
#include "support/Games.h"

namespace {

using bench::FrameTimes;
using bench::HostedRun;
namespace maze = com::brimwick::vantor::view::minigame::maze;

// A case of `frames` frames at each size.
void sizes(benchmark::internal::Benchmark* b, int64_t frames) {
  b->Args({1024, 768})
      ->Args({2048, 1536})
      ->Args({3840, 2160})
      ->ArgNames({"w", "h"})
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(frames);
}

std::unique_ptr<HostedRun> hostedRun(benchmark::State& state) {
  return std::make_unique<HostedRun>(int32_t(state.range(0)), int32_t(state.range(1)));
}

// The scene drawn from here on: ten frames before the timing.
void startDrawing(HostedRun& run) {
  run.drawing = true;
  run.frames(10);
}

// Times a frame after each `step` (not timed) for every iteration.
template <class Step>
void timeFrames(benchmark::State& state, HostedRun& run, Step step) {
  FrameTimes times;
  for (auto _ : state) {
    step();
    const double ms = run.frame();
    times.add(ms, run.frameCpuMs);
    state.SetIterationTime(ms / 1000);
  }
  times.report(state);
}

void BM_PlayedHubAtRest(benchmark::State& state) {
  const auto run = hostedRun(state);
  if (!run->openHub()) return state.SkipWithError("the hub did not open");
  startDrawing(*run);
  timeFrames(state, *run, [] {});
}
BENCHMARK(BM_PlayedHubAtRest)->Apply([](auto* b) { sizes(b, 90); });

// The hub moved by its arrows, down to the bottom page and up to the top again, a page at a time: each
// frame timed is one in which the pages moved (the taps' frames and those at rest are not timed); five
// scrolls of a second.
void BM_PlayedHubScrolling(benchmark::State& state) {
  const auto run = hostedRun(state);
  if (!run->openHub()) return state.SkipWithError("the hub did not open");
  startDrawing(*run);
  int direction = 1;
  FrameTimes times;
  for (auto _ : state) {
    double ms = 0;
    for (int frames = 0;; ++frames) {
      if (frames == 200) return state.SkipWithError("the hub stopped scrolling");
      ms = run->frame();
      if (run->scrolled()) break;
      const int page = run->tree->currentPartId + 1;
      if (!run->gameOn(page)->activated) continue;  // not at rest yet
      if (page == 6) direction = -1;
      if (page == 1) direction = 1;
      run->tap(*run->find(direction > 0 ? "Main.Navigator.Tree.Controlls.downArrow"
                                        : "Main.Navigator.Tree.Controlls.upArrow"));
      if (run->scrolled()) break;  // the tap's frames moved the pages: the next one is timed
    }
    times.add(ms, run->frameCpuMs);
    state.SetIterationTime(ms / 1000);
  }
  times.report(state);
}
BENCHMARK(BM_PlayedHubScrolling)->Apply([](auto* b) { sizes(b, 150); });

// The butterfly game's play: the caterpillar following a finger that circles beside the leaf.
void BM_PlayedButterflySteering(benchmark::State& state) {
  const auto run = hostedRun(state);
  if (!run->openPage(1)) return state.SkipWithError("the butterfly's page did not come");
  const auto steering = bench::startButterflyPlay(*run);
  if (!steering.error.empty()) return state.SkipWithError(steering.error.c_str());
  double angle = 0;
  const auto circle = [&] {
    angle += 0.05;
    run->player->pointerMove(steering.centre.x + 60 * std::cos(angle), steering.centre.y + 60 * std::sin(angle));
  };
  run->drawing = true;
  for (int i = 0; i < 10; ++i) {
    circle();
    run->frame();
  }
  timeFrames(state, *run, circle);
  if (steering.play->state != bench::butterfly::player::Kirmele::kEating)
    state.SkipWithError("the caterpillar is not steering");
}
BENCHMARK(BM_PlayedButterflySteering)->Apply([](auto* b) { sizes(b, 150); });

// The owl's night: the caught lizard dragged to and fro across the puzzle panel.
void BM_PlayedOwlDrag(benchmark::State& state) {
  const auto run = hostedRun(state);
  if (!run->openPage(2)) return state.SkipWithError("the owl's page did not come");
  const auto drag = bench::startOwlDrag(*run);
  if (!drag.error.empty()) return state.SkipWithError(drag.error.c_str());
  const double x = drag.panel.x + drag.panel.width / 2, y = drag.panel.y + drag.panel.height / 2;
  double angle = 0;
  const auto sweep = [&] {
    angle += 0.05;
    run->player->pointerMove(x + drag.panel.width * 0.4 * std::sin(angle), y + drag.panel.height * 0.1 * std::cos(angle));
  };
  run->drawing = true;
  for (int i = 0; i < 10; ++i) {
    sweep();
    run->frame();
  }
  timeFrames(state, *run, sweep);
}
BENCHMARK(BM_PlayedOwlDrag)->Apply([](auto* b) { sizes(b, 150); });

// The owl's game on its page, come to rest, and where its owl is tapped; none when either is missing.
struct OwlPage {
  std::shared_ptr<bench::owl::OwlGame> game;
  flash::geom::Point owl;
};
std::optional<OwlPage> owlPage(HostedRun& run) {
  if (!run.openPage(2)) return std::nullopt;
  auto game = bench::gameInView<bench::owl::OwlGame>(run);
  const auto owl = game ? bench::drawnPoint(run, *game->bigOwl.get()) : std::nullopt;
  if (!owl) return std::nullopt;
  return OwlPage{std::move(game), *owl};
}

// The owl's night: the spot of the owl's sight, the soft mask of the forest lit under it, following a
// finger that circles over the dark left of the owl, while the first animal walks.
void BM_PlayedOwlNight(benchmark::State& state) {
  const auto run = hostedRun(state);
  const auto page = owlPage(*run);
  if (!page) return state.SkipWithError("the owl's page did not come, or its owl cannot be tapped");
  const auto& game = page->game;
  bench::tap(*run, page->owl);
  if (!run->framesUntil([&] { return game->night && game->night->initN > 0; }, 300))
    return state.SkipWithError("the night's first animal never came out");
  const auto night = game->night.shared();
  // Over the dark, clear of the owl on its branch and of the animals walking along the ground.
  flash::geom::Point centre;
  double radius = 0;
  {
    const flash::Runtime::Activation active(run->player->runtime());
    centre = night->localToGlobal({620, 380});
    radius = night->localToGlobal({620, 500}).y - centre.y;
  }
  double angle = 0;
  run->player->pointerDown(centre.x, centre.y - radius);
  const auto circle = [&] {
    angle += 0.05;
    run->player->pointerMove(centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle));
  };
  run->drawing = true;
  for (int i = 0; i < 10; ++i) {
    circle();
    run->frame();
  }
  timeFrames(state, *run, circle);
  if (!night->maskeVisible || !night->hasEventListener(flash::events::TouchEvent::TOUCH_MOVE))
    state.SkipWithError("the spot does not follow the finger");
}
BENCHMARK(BM_PlayedOwlNight)->Apply([](auto* b) { sizes(b, 150); });

// The owl's night falling: the owl tapped on its page, and the 200 frames after, each timed: the owl's jump, the
// dark coming over the forest, the owl's light opening and reaching out to its spot, the first animal.
void owlDusk(benchmark::State& state, bool paced) {
  const auto run = hostedRun(state);
  const auto page = owlPage(*run);
  if (!page) return state.SkipWithError("the owl's page did not come, or its owl cannot be tapped");
  run->paced = paced;
  startDrawing(*run);
  bench::tap(*run, page->owl);
  timeFrames(state, *run, [] {});
  if (!page->game->night) state.SkipWithError("the night did not fall");
}
void BM_PlayedOwlDusk(benchmark::State& state) { owlDusk(state, false); }
BENCHMARK(BM_PlayedOwlDusk)->Apply([](auto* b) { sizes(b, 200); });
// (Paced as the window paces frames: see BM_PlayedGameStartPaced.)
void BM_PlayedOwlDuskPaced(benchmark::State& state) { owlDusk(state, true); }
BENCHMARK(BM_PlayedOwlDuskPaced)
    ->Args({3840, 2160})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

// The maze's play: the mole, crawled in, following a finger that circles around where it came in, so
// that it digs its tunnel and slides along the roots.
void BM_PlayedMazeDigging(benchmark::State& state) {
  const auto run = hostedRun(state);
  const auto game = std::dynamic_pointer_cast<maze::MazeGame>(run->openPage(6));
  if (!game) return state.SkipWithError("the maze's page did not come");
  run->tap(*game->moleBigMc->over.get());
  const auto lab = game->labyrinth.shared();
  if (!lab || !run->framesUntil([&] { return lab->hasEventListener(flash::events::MouseEvent::MOUSE_DOWN); }, 200))
    return state.SkipWithError("the mole did not crawl in");
  flash::geom::Point centre;
  {
    const flash::Runtime::Activation active(run->player->runtime());
    centre = lab->localToGlobal({lab->mole->x(), lab->mole->y()});
  }
  const double radius = 0.12 * run->player->stage().stageHeight();
  double angle = 0;
  run->player->pointerDown(centre.x, centre.y);
  const auto circle = [&] {
    angle += 0.04;
    run->player->pointerMove(centre.x + radius * std::sin(angle), centre.y + radius * (1 - std::cos(angle)));
  };
  run->drawing = true;
  for (int i = 0; i < 10; ++i) {
    circle();
    run->frame();
  }
  timeFrames(state, *run, circle);
  if (lab->state != 2 || !lab->molemove) state.SkipWithError("the finger does not steer the mole");
}
BENCHMARK(BM_PlayedMazeDigging)->Apply([](auto* b) { sizes(b, 150); });

// The first frames of each game's play: the game's page come to rest and drawn, then its start element
// tapped, as a child starts a play; the press and release and the 45 frames after them (a second and a
// half) are timed. Each start is the first of a fresh run, so nothing of an earlier start is kept.
constexpr int kStartFrames = 47;
constexpr int kStarts = 3;

void gameStart(benchmark::State& state, bool paced) {
  const int page = int(state.range(2));
  state.SetLabel(std::string(vantor_test::shortName(vantor_test::gameOn(page).gameClass)));
  FrameTimes times;
  std::unique_ptr<HostedRun> run;
  const std::string start = vantor_test::startPath(page);
  int frame = kStartFrames;
  flash::geom::Point at;
  for (auto _ : state) {
    if (frame == kStartFrames) {
      run.reset();
      run = hostedRun(state);
      if (!run->openPage(page)) return state.SkipWithError("the page did not come");
      run->paced = paced;
      startDrawing(*run);
      const auto element = run->find(start);
      if (!element) return state.SkipWithError("no start element");
      at = run->centreOf(*element);
      run->player->pointerDown(at.x, at.y);
      frame = 0;
    } else if (frame == 1) {
      run->player->pointerUp(at.x, at.y);
    }
    const double ms = run->frame();
    ++frame;
    times.add(ms, run->frameCpuMs);
    state.SetIterationTime(ms / 1000);
  }
  times.report(state);
  run.reset();
}
void BM_PlayedGameStart(benchmark::State& state) { gameStart(state, false); }
void sizesAndPages(benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : {std::pair(1024, 768), std::pair(2048, 1536), std::pair(3840, 2160)})
    for (int page = 1; page <= 6; ++page) b->Args({w, h, page});
  b->ArgNames({"w", "h", "page"});
}
BENCHMARK(BM_PlayedGameStart)
    ->Apply(sizesAndPages)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kStartFrames * kStarts);

// The same at 3840 x 2160, the frames paced as the window paces them: what a scene's entrance prepares between
// its frames (the room for a fade's backdrop) has the time it has in the game.
void BM_PlayedGameStartPaced(benchmark::State& state) { gameStart(state, true); }
BENCHMARK(BM_PlayedGameStartPaced)
    ->ArgsProduct({{3840}, {2160}, {1, 2, 3, 4, 5, 6}})
    ->ArgNames({"w", "h", "page"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kStartFrames * kStarts);

}  // namespace
