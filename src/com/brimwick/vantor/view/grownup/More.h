#pragma once
// The promotion screen: a panel of store-link buttons, plus a picture named by a small XML document
// fetched from Constants::MUSIC_XML each time the screen is built; a tap on the picture opens the
// store address the same document names. The exit button acts on the press.
//
// The document's two addresses are trusted only when they are absolute http:/https: addresses with
// a host and without spaces or control characters; anything else counts as a failed load:
// "-*-----Error" in the trace log, no picture, nothing to open.
//
// A document asked for over plain http may have been written by anyone on the way: its picture is
// shown, but its store address is not kept, so a tap on the picture ends as a tap on a link button
// with no address does ("Error occurred!" in the trace log, nothing opened).

#include <string>
#include <string_view>

#include "com/brimwick/vantor/view/iScreen.h"
#include "flash/display/Child.h"
#include "flash/display/MovieClip.h"
#include "flash/display/Sprite.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::grownup {

// Whether a promotion document fetched from the address may have its store address opened: yes for
// an https: address and for a file of the assets folder, no for a plain http: address (and for an
// address nothing is fetched from). The address asked for decides: the web client follows an https:
// address's redirects only to https: addresses.
bool mayOpenStoreAddressOf(std::string_view documentAddress);

class More : public flash::display::Sprite, public iScreen {
  FLASH_CLASS("com.brimwick.vantor.view.grownup.More")

 public:
  static constexpr const char* EXIT = "exit";

  // Wires the link buttons and starts the document request.
  void construct() override;
  void init() override;
  // Places the exit button (only init calls it: the screen does not follow resizes).
  void stageUpdate() override;
  // Removes the exit button's listener; a late document or picture is still handled, unseen.
  void destroy() override;

  // What a tap on the picture opens: the store address of the document, once a good document has
  // come from an address that may have it opened (mayOpenStoreAddressOf); empty otherwise.
  std::string musicUrl;

  flash::display::Child<flash::display::MovieClip> content{this, "content"};  // holds app1, app2 (app3)
  flash::display::Child<flash::display::MovieClip> exitButt{this, "exitButt"};

 private:
  void exitHandler(flash::events::MouseEvent& e);
  void tryLoadMusic();
  void responseListener(flash::events::Event& e);
  void onXmlLoad(flash::events::Event& e);
  void onMusicClick(flash::events::MouseEvent& e);
  void app3Handler(flash::events::MouseEvent& e);
  void app2Handler(flash::events::MouseEvent& e);
  void app1Handler(flash::events::MouseEvent& e);

  std::string documentAddress_;  // where the document was asked for
};

}  // namespace com::brimwick::vantor::view::grownup
