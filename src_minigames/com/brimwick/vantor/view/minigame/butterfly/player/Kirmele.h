#pragma once
// One play of the butterfly game, from the caterpillar's entry to the photo. The caterpillar is a
// head and a trail of 18 body entries (7 of them visible segments, the rest invisible joints). It
// comes in along a hidden path, follows the child's finger while a finger is down and eats the leaf's
// pieces; then it crawls by itself to its cocoon's place, and the cocoon, the butterfly and the photo
// follow, each on the child's tap. The play ends with a bubbling "gameFinish".

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "butterfly_minigame_fla/Clips.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Finale.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Pieces.h"
#include "flash/display/Bitmap.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/geom/Point.h"

namespace com::brimwick::vantor::view::minigame::butterfly::player {

class Kirmele : public flash::display::Sprite {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.player.Kirmele")

 public:
  // The phases of a play.
  static constexpr double kEntry = 1, kEating = 2, kLeaving = 3, kToCocoon = 4;

  void construct() override;

  // Builds the caterpillar in colour `wormId` and the guide path; once per play.
  void create();
  // Lays the caterpillar out on the path's start, prepares the leaf and starts the entry.
  void init();

  // The photo has played: the play is over.
  void finishGame(flash::events::Event& event);
  void finishGame();
  void onCompleteF(flash::events::Event& event);
  // Cuts the pieces' pictures of leaf n and fades the backdrop in; then startGame.
  void createLapas(double n);
  // Drops the leaf in; then startWorm.
  void startGame();
  // Starts the path and the steering; a second later, initActions.
  void startWorm();
  // From now on a press steers and a release stops (if still on the stage).
  void initActions();
  void onMouseUpH(flash::events::Event& event);
  void onMouseUpH();
  void onMouseDownH(flash::events::Event& event);
  void onMouseDownH();
  // The steering step of a frame.
  void onEnterFrameH(flash::events::Event& event);
  void onEnterFrameH();
  // Arrived at the cocoon's place: the leaf fades away and the segments line up.
  void initKokonas();
  void addKokonas();
  // The cocoon is spun: the caterpillar is gone and the cocoon takes a tap.
  void kokonasStop();
  void explodeKokonas(flash::events::MouseEvent& event);
  void createDrugelis();
  // The butterfly's first tap: it flies; the second takes the photo.
  void hadleButterfly(flash::events::MouseEvent& event);
  void endGame(flash::events::MouseEvent& event);
  void fShot();
  // Stops what would go on steering or starting; the shell's reset calls it before dropping the play.
  void destroy();
  void clearStage();
  // Eats every piece within reach of the probe, with at most one bite a frame.
  void hit();
  // The leaf is eaten: the finger lets go and the caterpillar leaves.
  void goState3();
  bool isColliding(const flash::display::DisplayObject& probe, const HittBubble& bubble) const;
  void getBubbles();
  // The area (x, y, width, height) of the source in its own space, as a picture.
  static std::shared_ptr<flash::display::Bitmap> cropBitmap(const flash::display::DisplayObject& source, double x,
                                                            double y, double width, double height);

  double maxAngle = std::numbers::pi;              // the largest turn a frame, radians
  double angleSpeed = 0.5;                         // the share of the turn taken a frame
  double lastHeadRot = 0;                          // the head's heading, radians (y grows downward)
  std::vector<std::shared_ptr<Narelis>> partsV;    // the head, then the body from front to back
  std::vector<std::shared_ptr<Narelis>> partsMcV;  // the visible segments, front to back
  double step = 12;                                // the head's move a frame
  double narDist = 7;                              // the body's spacing as it is laid out
  double state = kEntry;
  std::optional<std::vector<std::shared_ptr<HittBubble>>> allBubbles;  // the pieces not eaten yet
  std::optional<flash::geom::Point> destP;                             // the steering's target
  double left = std::numeric_limits<double>::quiet_NaN();              // this frame's turn, radians
  int32_t nareliaiLen = 0;
  // The body's layout: for each entry behind the head, the scale of a visible segment, or nothing
  // for a joint.
  std::vector<std::optional<double>> nrdata;
  flash::Ref<Drugelis> drugelis;
  flash::Ref<Narelis> head;
  flash::Ref<Pacth2> pacth;
  flash::Ref<HitHead> hitHead;
  flash::Ref<Kokonas> kokonas;
  double wormId = std::numeric_limits<double>::quiet_NaN();
  flash::geom::Point finalPoint{455, 185};  // where the cocoon is spun

  // The art's children.
  flash::Ref<MovieClip> blurr;  // the backdrop the play fades in
  flash::Ref<butterfly_minigame_fla::maskas_125> maskas;
  flash::Ref<butterfly_minigame_fla::grauciai_119> griauciai;
  flash::Ref<butterfly_minigame_fla::copyLapas_127> laspasCopy;
  flash::Ref<butterfly_minigame_fla::photoFinal_134> finalShot;
  flash::Ref<MovieClip> line;  // from the head toward the finger
};

}  // namespace com::brimwick::vantor::view::minigame::butterfly::player
