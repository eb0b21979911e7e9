#pragma once
// The owl's night: the scene fades to black, the night owl opens its eyes and its sight, a spot of
// light 130 units above the child's finger with a beam from the owl's eyes, looks for seven animals
// that come out one at a time. A touched animal is caught: it flies to the middle, and the puzzle
// panel comes up; dragged onto its own slot it snaps in and the owl is happy. When every animal is in
// the puzzle the night says "gameFinish" (not bubbling: only the owl game hears it).
//
// Data the art's clips carry by name: each animal's `type`, `destscale` and `destrot`; each slot's
// `type`, `finded`, `destx` and `desty`; each caught clip's `type` and `destscale`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flash/Ref.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/geom/Point.h"

namespace com::brimwick::vantor::view::minigame::owl::player {

class NightVision : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.owl.player.NightVision")

 public:
  struct Animal {
    std::string type;
    bool onStage = true;  // not caught yet
  };

  void construct() override;

  // The fade to night; then the eyes open and the parade begins.
  void init();
  void initEyes();
  // The next animal of the parade not caught yet, or the end of the night when there is none.
  void nextAnimal(bool unused = false);
  // Whether an animal is left; leaves `next` on it.
  bool isAnuAnimalOnStage();
  void createAnimal(const std::string& name);
  // The end of an animal's walk, uncaught: the next one comes out.
  void hideAnimal(const flash::Ref<flash::display::MovieClip>& animal);
  // Stops what the scene runs; the owl game drops it right after.
  void destroy();
  void initVision();
  // The spot is parked and the beam hidden: the finger moves nothing until the eyes open again.
  void maskeOff();
  void finish();
  void startMoveMask(flash::events::TouchEvent& event);
  void stopMoveMask(flash::events::TouchEvent& event);
  void moveMask(flash::events::TouchEvent& event);

  // The catch and the puzzle.
  void panelOn();
  void panelOff();
  void onAnimalFinded(flash::events::TouchEvent& event);
  void dragItemEnterFrame(flash::events::Event& event);
  void stopDragItem(flash::events::TouchEvent& event);
  void endSnapping(const flash::Ref<flash::display::MovieClip>& clip);
  void startDragItem(flash::events::TouchEvent& event);
  void owlReaction();
  void tintBack(const flash::Ref<flash::display::MovieClip>& clip);
  void createPop(flash::geom::Point at);
  void removeMovieclip(const flash::Ref<flash::display::DisplayObject>& object);
  // Moves the child into the new parent without a visible jump.
  static void changeParent(const flash::Ref<flash::display::DisplayObject>& child,
                           const flash::Ref<flash::display::DisplayObjectContainer>& parent);

  int32_t next = 0;
  flash::Ref<flash::display::Sprite> maske;  // the spot
  flash::Ref<flash::display::MovieClip> blackScreen;
  flash::Ref<flash::display::MovieClip> eyes;
  flash::Ref<flash::display::MovieClip> light;  // the beam
  flash::Ref<flash::display::MovieClip> driezas, drugelis, meskenas, ziogas, siksnosparnis, peliukas, paukstis;
  flash::Ref<flash::display::MovieClip> panel;
  flash::Ref<flash::display::MovieClip> owlBurna;
  flash::Ref<flash::display::MovieClip> owl;
  flash::Ref<flash::display::MovieClip> dragItem;
  std::vector<flash::Ref<flash::display::MovieClip>> panelItems;
  bool maskeVisible = true;
  flash::geom::Point centerPoint{570, 344};
  double yoyoScale = 1.2;
  int32_t initN = 0;
  std::vector<Animal> animals{{"driezas"},  {"drugelis"}, {"meskenas"}, {"siksnosparnis"},
                              {"paukstis"}, {"peliukas"}, {"ziogas"}};

  // The coin toss of a walk: above 0.5 the first walk, else the second ("socond"). The run's random
  // source unless a test sets it.
  std::function<double()> coin;

 private:
  // The touch point of the drag under way.
  std::optional<int32_t> dragPoint_;
  // The lift of the dragging finger wherever it comes up, over the hub's buttons too, where the night
  // itself would not hear it: the drop.
  void dropOnLift(flash::events::TouchEvent& event);
  // Every caught clip made this night, for the teardown.
  std::vector<flash::Ref<flash::display::MovieClip>> caught_;

  // The walking clip of an animal, by name.
  flash::Ref<flash::display::MovieClip> animalClip(const std::string& name) const;
  // The waiting pulse of a caught clip about its puzzle scale, after `delay` seconds.
  void pulse(const flash::Ref<flash::display::MovieClip>& clip, double destscale, double delay);
  // A clip's position as a stage point.
  flash::geom::Point onStage(const flash::display::DisplayObject& clip) const;
};

}  // namespace com::brimwick::vantor::view::minigame::owl::player
