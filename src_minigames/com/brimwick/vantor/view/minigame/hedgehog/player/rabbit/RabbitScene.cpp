/*
 * Picks the rabbit's response each time the door clip plays through. The clip rests on its first
 * frame until it is played from outside; at frame 24 it reads two flags, set by name beforehand,
 * and sends rabbitDO to a label.
 */
#include "com/brimwick/vantor/view/minigame/hedgehog/player/rabbit/RabbitScene.h"

#include "flash/Trace.h"

namespace com::brimwick::project::view::minigame::hedgehog::player::rabbit {

namespace {
// A flag counts only when it holds true itself.
bool isTrue(const flash::Value& flag) { return flag.isBoolean() && flag.boolean(); }
}  // namespace

void RabbitScene::construct() {
  MovieClip::construct();
  addFrameScript(0, [this] { stop(); });
  // Frame scripts count from 0, so 23 is frame 24.
  addFrameScript(23, [this] { frame24(); });
}

void RabbitScene::frame24() {
  flash::trace("bbb", boom);
  // A burst outranks wonder and is used up here, while amazing stays set for the next opening.
  if (isTrue(boom)) {
    rabbitDO->gotoAndPlay("nothing");
    boom = false;
  } else if (isTrue(amazing)) {
    rabbitDO->gotoAndPlay("wow");
  } else {
    rabbitDO->gotoAndPlay("nothing");
  }
}

flash::Value RabbitScene::getProperty(std::string_view name) const {
  if (name == "amazing") return amazing;
  if (name == "boom") return boom;
  return MovieClip::getProperty(name);
}

void RabbitScene::setProperty(std::string_view name, const flash::Value& value) {
  if (name == "amazing") {
    amazing = value;
  } else if (name == "boom") {
    boom = value;
  } else {
    MovieClip::setProperty(name, value);
  }
}

}  // namespace com::brimwick::project::view::minigame::hedgehog::player::rabbit
