#pragma once
// One labyrinth of the maze game. When its play starts the mole crawls in from the start point; then
// it follows the child's finger while the finger is down, its head turning bit by bit towards the
// finger and sliding along the root walls. Two body segments trail behind, and a tunnel is stamped
// under the head in every frame it moves. The worms run one after another and are eaten when the
// head touches them. At the doors the mole's home opens on top (MoleHome).
//
// The three layouts (Labyrinth1 to Labyrinth3) only bring their art.

#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "com/brimwick/vantor/view/minigame/maze/ui/Item.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/MoleHome.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Narelis.h"
#include "flash/Ref.h"
#include "flash/Value.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/geom/Point.h"
#include "flash/geom/Rectangle.h"

namespace com::brimwick::vantor::view::minigame::maze::ui {

class Labyrinth : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.maze.ui.Labyrinth")

 public:
  // Prepares the layout; the play starts with init().
  void construct() override;

  // The next item runs, or, with none left, the lock plays and the arrow shows the doors.
  virtual void startNewWorm();
  // An item's run ended uneaten: it waits on its last frame and the first item left runs again.
  virtual void onKirminasComplete(flash::events::Event& event);
  // The mole crawls in from the start point; the worms start.
  virtual void init();
  // Ends the play and lets go of what it holds. Needs the labyrinth on the stage.
  virtual void destroy();
  virtual void onMouseUpH(flash::events::MouseEvent& event);
  virtual void onMouseDownH(flash::events::MouseEvent& event);
  virtual void stopMole();
  virtual void startMole();
  // Deaf to the finger from now on; the per-frame step ends.
  virtual void stopMoleActivity();
  virtual void createHome();
  // The per-frame step: steering, walls, worms, doors, the body and the tunnel.
  virtual void onEnterFrameH(flash::events::Event& event);
  // The end of an eating pause.
  virtual void finishEating();

  int32_t state = 2;  // 1 the crawl in, 2 the finger steers, 4 eating
  flash::Value Ad;    // the heading towards the target, of the last moving frame (radians)
  flash::geom::Point destP;
  double left = std::numeric_limits<double>::quiet_NaN();  // the turn of the last moving frame
  double maxAngle = std::numbers::pi / 2;
  double lastHeadRot = 0;  // the steering heading (radians)
  double step = 5;         // grows by one per moving frame up to maxstep
  double maxstep = 14;
  double angleSpeed = 0.5;
  flash::display::Child<Narelis> mole{this, "mole"};
  flash::display::Child<Narelis> body1{this, "body1"};
  flash::display::Child<Narelis> body2{this, "body2"};
  flash::display::Child<Narelis> body3{this, "body3"};
  flash::display::Child<flash::display::Sprite> roots{this, "roots"};  // the walls
  flash::display::Child<flash::display::Sprite> bottomCave{this, "bottomCave"};
  flash::display::Child<flash::display::Sprite> cave{this, "cave"};  // holds the tunnel
  flash::display::Child<flash::display::Sprite> startPoint{this, "startPoint"};
  flash::display::Child<flash::display::Sprite> doors{this, "doors"};
  std::vector<flash::Ref<Narelis>> partsV;  // the chain: the head, a spacer, body1, body2
  int32_t nareliaiLen = 0;
  std::shared_ptr<flash::display::BitmapData> canvas;    // the tunnel
  std::shared_ptr<flash::display::BitmapData> spriteSh;  // the brush
  flash::display::Child<flash::display::MovieClip> doorsMc{this, "doorsMc"};  // with `efekt` and `key`
  flash::display::Child<flash::display::MovieClip> doorsArr{this, "doorsArr"};
  flash::display::Child<Item> start{this, "start"};
  flash::geom::Rectangle rect;
  std::vector<flash::Ref<Item>> items;  // the items still in play, in child order
  flash::Ref<MoleHome> home;
  bool molemove = false;  // the finger is down
  bool moveKey = false;
  int32_t moveH = 350;  // the tunnel's height beyond one screen
  flash::display::Child<flash::display::MovieClip> line{this, "line"};  // from the head to the finger
  flash::display::Child<flash::display::MovieClip> burb{this, "burb"};

 private:
  // The door clip's child of that name.
  flash::Ref<flash::display::MovieClip> doorsPart(std::string_view name) const;
};

}  // namespace com::brimwick::vantor::view::minigame::maze::ui
