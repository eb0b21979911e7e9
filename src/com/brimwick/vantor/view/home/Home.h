#pragma once
// The start screen: the Play button leads to the tree, the grown-ups button to the grown-ups screen,
// the character brim to the promotion screen and the social-network button to the parental gate.
// The screen switches nothing itself: it dispatches one of its three events and the navigator acts.
// It keeps its corner buttons in the corners of the visible area, enlarges them on small devices,
// and shows a developer read-out of the device size in versionText.

#include <string>

#include "com/brimwick/vantor/view/home/KidLock.h"
#include "com/brimwick/vantor/view/iScreen.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"
#include "flash/text/TextField.h"

namespace com::brimwick::vantor::view::home {

class Home : public flash::display::Sprite, public iScreen {
  FLASH_CLASS("com.brimwick.vantor.view.home.Home")

 public:
  static constexpr const char* SHOW_TREE = "showTree";
  static constexpr const char* SHOW_GROWNUP = "showGrownup";
  static constexpr const char* SHOW_VOVOZAVO = "showVovozavo";

  void init() override;
  void stageUpdate() override;
  // The screen lives for the whole run: there is nothing to take down.
  void destroy() override {}

  flash::display::Child<flash::display::MovieClip> playBut{this, "playBut"};
  flash::display::Child<KidLock> kidLock{this, "kidLock"};
  flash::display::Child<flash::display::MovieClip> brim{this, "brim"};
  flash::display::Child<flash::display::SimpleButton> btnFb{this, "btnFb"};
  flash::display::Child<flash::display::SimpleButton> growBut{this, "growBut"};
  flash::display::Child<flash::text::TextField> versionText{this, "versionText"};

 private:
  void btnFbClick(flash::events::MouseEvent& e);
  void brimClick(flash::events::MouseEvent& e);
  void growButClick(flash::events::MouseEvent& e);
  void onAdded(flash::events::Event& e);
  void butUp(flash::events::MouseEvent& e);
  void butDown(flash::events::MouseEvent& e);
  // Not shown anywhere yet.
  std::string getAppVersion() { return "---"; }
  void showTree(flash::events::MouseEvent& e);
};

}  // namespace com::brimwick::vantor::view::home
