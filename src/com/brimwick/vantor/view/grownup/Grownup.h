#pragma once
// The grown-ups screen: a tall page the finger drags up and down, a knob that follows the scroll,
// an exit button (acts on the press) and five buttons that open the maker's pages in the browser.

#include <limits>

#include "com/brimwick/vantor/view/iScreen.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "flash/display/Sprite.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::grownup {

class Grownup : public flash::display::Sprite, public iScreen {
  FLASH_CLASS("com.brimwick.vantor.view.grownup.Grownup")

 public:
  static constexpr const char* EXIT = "exit";

  // Needs the screen on the stage.
  void init() override;
  // Places the exit button; the scroll limits stay those init computed.
  void stageUpdate() override;
  // Removes every listener the screen put on the stage and on the exit button, a drag's too.
  void destroy() override;

  double lastY = std::numeric_limits<double>::quiet_NaN();   // the finger's y in `content` at the press
  double startY = std::numeric_limits<double>::quiet_NaN();  // the top scroll limit, set by init

  flash::display::Child<flash::display::MovieClip> content{this, "content"};        // holds videoBut, brimBut
  flash::display::Child<flash::display::MovieClip> controlers{this, "controlers"};  // holds sliderBg, slider
  flash::display::Child<flash::display::MovieClip> exitButt{this, "exitButt"};
  flash::display::Child<flash::display::SimpleButton> FcButt{this, "FcButt"};
  flash::display::Child<flash::display::SimpleButton> NpButt{this, "NpButt"};
  flash::display::Child<flash::display::SimpleButton> RtButt{this, "RtButt"};

 private:
  void exitHandler(flash::events::MouseEvent& e);
  void gotoBrim(flash::events::MouseEvent& e);
  void gotoVideo(flash::events::MouseEvent& e);
  void gotoRateApp(flash::events::MouseEvent& e);
  void gotoNewsletter(flash::events::MouseEvent& e);
  void gotoFacebook(flash::events::MouseEvent& e);
  void onTouchBegin(flash::events::MouseEvent& e);
  void onTouchEnd(flash::events::MouseEvent& e);
  void onTouchMove(flash::events::MouseEvent& e);
  void updateControlers();
  void stopDragging();  // removes the stage listeners of a drag
};

}  // namespace com::brimwick::vantor::view::grownup
