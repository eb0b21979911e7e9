#pragma once
// Stands in for a minigame that is not written yet: a sign with the game's name. Once the game is
// ready, a tap on the sign starts a play and a second tap finishes it.

#include <string>

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "flash/display/Child.h"
#include "flash/display/Classes.h"
#include "flash/display/MovieClip.h"
#include "flash/events/InputEvents.h"
#include "flash/text/TextField.h"

namespace com::brimwick::vantor::view::minigame {

class PlaceholderGame : public MiniGame {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.PlaceholderGame")

 public:
  // What the class registry makes under the name of a game that has no class of its own yet.
  static flash::display::ClassRegistry::Factory standIn(std::string qualifiedName);

  explicit PlaceholderGame(std::string gameName = {}) : standsFor(std::move(gameName)) {}

  void construct() override;
  void activeState() override;
  void startState() override;
  // A press anywhere on the sign: the first starts a play, the second finishes it.
  void onSignPress(flash::events::MouseEvent& event);

  // The qualified name of the game it stands for.
  const std::string standsFor;
  bool playing = false;
  // Frame 1 waits for the first tap, frame 2 for the second.
  flash::display::Child<flash::display::MovieClip> sign{this, "sign"};
  // The game's name.
  flash::display::Child<flash::text::TextField> title{this, "title"};
};

}  // namespace com::brimwick::vantor::view::minigame
