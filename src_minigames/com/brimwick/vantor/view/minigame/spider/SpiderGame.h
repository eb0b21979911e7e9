#pragma once
// The spider game on the tree: a big spider hangs on its thread and licks itself. Tapped, it climbs
// away and the play's web (SpiderWeb) opens over the page; the web's photo ends the play with a
// "gameFinish" that bubbles through this game to the tree.

#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderBig.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderEvent.h"
#include "com/brimwick/vantor/view/minigame/spider/player/SpiderWeb.h"
#include "flash/Ref.h"
#include "flash/display/Child.h"

namespace com::brimwick::vantor::view::minigame::spider {

class SpiderGame : public MiniGame {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.SpiderGame")

 public:
  void activeState() override;
  // Ends a play: the web torn down and dropped, the big spider back on its thread with its tap armed,
  // the music off and every delay cancelled.
  void startState() override;
  virtual void bigSpiderTapHandler(player::SpiderEvent& event);

  flash::display::Child<player::SpiderBig> spiderBig{this, "spiderBig"};
  flash::Ref<player::SpiderWeb> spiderWeb;
};

}  // namespace com::brimwick::vantor::view::minigame::spider
