#pragma once
// The door in the garden's tree with the rabbit behind it. Knocked on (or shaken by a bursting
// puffball), the door opens and the rabbit comes out: amazed ("wow") once the garden has begun to
// give produce, shrugging ("nothing") before that or after a burst.
//
// Its words: zuikis, the rabbit; wiau: its cry of wonder.

#include "flash/Value.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"

namespace com::brimwick::project::view::minigame::hedgehog::player::rabbit {

class RabbitScene : public flash::display::MovieClip {
  FLASH_CLASS("com.brimwick.project.view.minigame.hedgehog.player.rabbit.RabbitScene")

 public:
  void construct() override;
  // The rabbit's choice, as the door stands open.
  void frame24();

  // `amazing` and `boom` are also reached by name, as the garden writes them.
  flash::Value getProperty(std::string_view name) const override;
  void setProperty(std::string_view name, const flash::Value& value) override;

  flash::display::Child<flash::display::MovieClip> rabbitDO{this, "rabbitDO"};
  flash::Value amazing;  // the garden has begun to give produce
  flash::Value boom;     // a puffball has burst
};

}  // namespace com::brimwick::project::view::minigame::hedgehog::player::rabbit
