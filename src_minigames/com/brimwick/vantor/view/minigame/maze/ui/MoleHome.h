#pragma once
// The mole's home, the maze game's finale: doors with four shaped keyholes and the mole holding a
// bundle of four keys. A pressed key comes out big and follows the finger; dropped on the keyhole of
// its shape it flies in and turns, dropped anywhere else it flies back to the bundle. When the four
// keys have turned the doors open, the photo is taken, and its end says "gameFinish" (bubbling).
//
// Data it puts on the art's clips by name: each keyhole's `typeID` (its shape) and `on` (whether it
// is shown enlarged under the dragged key).

#include <cstdint>
#include <vector>

#include "com/brimwick/vantor/view/minigame/maze/ui/Raktas.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"
#include "flash/display/DisplayObjectContainer.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

class MoleHome : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.maze.ui.MoleHome")

 public:
  // The four shapes of each combination, key 0 to key 3.
  static constexpr int32_t kCombinations[6][4] = {{2, 3, 1, 4}, {5, 4, 2, 7}, {2, 3, 5, 7},
                                                  {8, 3, 7, 1}, {6, 4, 9, 2}, {2, 3, 8, 7}};

  void construct() override;

  // Cancels every delay of the program, stops the dragged key's tweens and rewinds the photo.
  virtual void destroy();
  // Draws a combination and deals the keys and the keyholes.
  virtual void init();
  virtual void onEnterFrameF(flash::events::Event& event);
  virtual void onMouseDownF(flash::events::MouseEvent& event);
  virtual void onMouseUpF(flash::events::MouseEvent& event);
  virtual void moveKey(const flash::Ref<Raktas>& key, const flash::Ref<flash::display::MovieClip>& hole);
  virtual void unlock(const flash::Ref<Raktas>& key = nullptr);
  virtual void openDoors();
  virtual void onComleteFinal(flash::events::Event& event);
  virtual void swapKeys();
  // Moves the child into the new parent without a visible jump.
  static void changeParent(const flash::Ref<flash::display::DisplayObject>& child,
                           const flash::Ref<flash::display::DisplayObjectContainer>& newParent);

  flash::display::Child<flash::display::MovieClip> doors{this, "doors"};  // hole1 to hole4, rankena
  flash::display::Child<flash::display::MovieClip> mole{this, "mole"};    // hand, moleHeadDO
  flash::display::Child<Raktas> raktas1{this, "raktas1"};
  flash::display::Child<Raktas> raktas2{this, "raktas2"};
  flash::display::Child<Raktas> raktas3{this, "raktas3"};
  flash::display::Child<Raktas> raktas4{this, "raktas4"};
  std::vector<flash::Ref<Raktas>> raktai;  // the big keys, key 0 to key 3
  int32_t unlocked = 0;
  flash::Ref<Raktas> currentRkt;  // the big key dragged or last dragged
  flash::Ref<Raktas> rkt;         // the small key pressed last
  bool moving = false;
  flash::Ref<flash::display::MovieClip> currentHole;
  flash::display::Child<flash::display::MovieClip> finalShot{this, "finalShot"};
  bool doorsOpen = false;
  bool keysEnabled = true;

 private:
  // Keyhole n (1 to 4) of the doors, while the doors hold it.
  flash::Ref<flash::display::MovieClip> hole(int n) const;
  // The small key n (1 to 4) of the bundle.
  flash::Ref<Raktas> smallKey(int n) const;
};

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
