#pragma once
// The plays the benches of the games start on the tree hub: the butterfly's caterpillar steered by a
// finger during its eating, and the owl's night with a caught animal held by a finger. Each leaves the
// finger down; moving it (and ticking) is the bench's. A scene is the bench's tree (TreeScene) or a run
// started as the hosts start it (HostedRun): anything with the run's `player` and the hub's `tree`.

#include <memory>
#include <optional>
#include <string>

#include "TreeScene.h"
#include "com/brimwick/vantor/view/minigame/butterfly/ButterflyGame.h"
#include "com/brimwick/vantor/view/minigame/owl/OwlGame.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/Runtime.h"
#include "flash/events/InputEvents.h"

namespace bench {

namespace butterfly = com::brimwick::vantor::view::minigame::butterfly;
namespace owl = com::brimwick::vantor::view::minigame::owl;

template <class Game, class Scene>
std::shared_ptr<Game> gameInView(Scene& scene) {
  for (const auto& part : scene.tree->parts)
    if (auto found = std::dynamic_pointer_cast<Game>(part->miniGame.shared())) return found;
  return nullptr;
}

// A point of the object's drawing on the stage, near the middle of its bounds.
template <class Scene>
std::optional<flash::geom::Point> drawnPoint(Scene& scene, const flash::display::DisplayObject& object) {
  const flash::Runtime::Activation active(scene.player->runtime());
  const auto bounds = object.getBounds(&scene.player->stage());
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const flash::geom::Point p(bounds.x + bounds.width * ((i + 4) % 9) / 8,
                                 bounds.y + bounds.height * ((j + 4) % 9) / 8);
      if (object.hitTestPoint(p.x, p.y, true)) return p;
    }
  return std::nullopt;
}

// A scene that did not come about, and why.
template <class Scene>
Scene failed(const char* why) {
  Scene scene;
  scene.error = why;
  return scene;
}

template <class Scene>
void tap(Scene& scene, flash::geom::Point at) {
  scene.player->pointerDown(at.x, at.y);
  scene.player->tick();
  scene.player->pointerUp(at.x, at.y);
  scene.player->tick();
}

// The butterfly game's play under way, the finger down beside the whole leaf: where to circle it around,
// and the play. An error text instead when the play did not get there.
struct ButterflySteering {
  std::shared_ptr<butterfly::player::Kirmele> play;
  flash::geom::Point centre;
  std::string error;
};

// The same on the butterfly's page in view, its game at rest.
template <class Scene>
ButterflySteering startButterflyPlay(Scene& scene) {
  using R = ButterflySteering;
  const auto game = gameInView<butterfly::ButterflyGame>(scene);
  if (!game || !game->activated) return failed<R>("the butterfly game is not in view");
  // The start tap, then the entry until presses are taken.
  flash::geom::Point at;
  {
    const flash::Runtime::Activation active(scene.player->runtime());
    const auto bounds = game->worm->over->getBounds(&scene.player->stage());
    at = {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  }
  scene.player->pointerDown(at.x, at.y);
  scene.player->pointerUp(at.x, at.y);
  scene.player->run(150);
  ButterflySteering steering;
  steering.play = game->kirmele.shared();
  if (!steering.play || !steering.play->hasEventListener(flash::events::MouseEvent::MOUSE_DOWN))
    return failed<R>("the play did not get to steering");
  {
    const flash::Runtime::Activation active(scene.player->runtime());
    steering.centre = steering.play->localToGlobal({steering.play->head->x() - 200, steering.play->head->y() + 150});
  }
  scene.player->pointerDown(steering.centre.x, steering.centre.y);
  return steering;
}

inline ButterflySteering startButterflySteering(TreeScene& scene) {
  scene.tree->gotoPart(0);
  scene.player->run(40);
  return startButterflyPlay(scene);
}

// The owl's night with the caught lizard in the middle, the panel up and the finger down on the lizard.
struct OwlDrag {
  std::shared_ptr<owl::OwlGame> game;
  std::shared_ptr<flash::display::DisplayObject> caught;
  flash::geom::Rectangle panel;  // the puzzle panel's bounds on the stage
  std::string error;
};

template <class Scene>
OwlDrag startOwlDrag(Scene& scene) {
  using R = OwlDrag;
  const auto game = gameInView<owl::OwlGame>(scene);
  if (!game || !game->activated) return failed<R>("the owl game is not in view");
  const auto owlPoint = drawnPoint(scene, *game->bigOwl.get());
  if (!owlPoint) return failed<R>("the owl cannot be tapped");
  tap(scene, *owlPoint);
  scene.player->run(200);  // the jump, the fade to night, the eyes: the lizard walks
  const auto night = game->night.shared();
  std::optional<flash::geom::Point> lizard;
  for (int frame = 0; night && frame < 200 && !(lizard = drawnPoint(scene, *night->driezas)); ++frame)
    scene.player->tick();
  if (!lizard) return failed<R>("the lizard never came out");
  tap(scene, *lizard);
  scene.player->run(40);  // the caught lizard in the middle, the panel up
  const auto caught = night->getChildAt(night->numChildren() - 1).shared();
  flash::geom::Point start;
  {
    const flash::Runtime::Activation active(scene.player->runtime());
    start = night->localToGlobal({caught->x(), caught->y()});
  }
  scene.player->pointerDown(start.x, start.y);
  scene.player->tick();
  if (night->dragItem.get() != caught.get()) return failed<R>("the lizard is not dragged");
  const flash::Runtime::Activation active(scene.player->runtime());
  OwlDrag drag;
  drag.game = game;
  drag.caught = caught;
  drag.panel = night->panel->getBounds(&scene.player->stage());
  return drag;
}

}  // namespace bench
