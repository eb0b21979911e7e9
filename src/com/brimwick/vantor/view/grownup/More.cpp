/*
 * Connects the parents' link buttons and turns a small XML document into a tappable picture.
 * construct starts the request, so the answer comes back later through an event handler: onXmlLoad
 * checks both addresses, keeps the store address if the document's own address allows it, and adds
 * the picture. A tap then hands the kept address to openLink. init places the panel and the exit
 * button, whose press only dispatches EXIT and leaves the switching to the listener.
 */
#include "com/brimwick/vantor/view/grownup/More.h"

#include <algorithm>
#include <cctype>

#include "com/brimwick/vantor/Constants.h"
#include "com/brimwick/vantor/StageProxy.h"
#include "com/brimwick/vantor/view/grownup/Links.h"
#include "flash/Object.h"
#include "flash/Trace.h"
#include "flash/XML.h"
#include "flash/display/Loader.h"
#include "flash/errors/Error.h"
#include "flash/net/Network.h"
#include "flash/net/URLLoader.h"
#include "flash/net/URLRequest.h"

namespace com::brimwick::vantor::view::grownup {

using flash::events::Event;
using flash::events::IOErrorEvent;
using flash::events::MouseEvent;
using flash::events::SecurityErrorEvent;
using flash::net::URLRequest;

bool mayOpenStoreAddressOf(std::string_view documentAddress) {
  switch (flash::net::accessOf(documentAddress)) {
    case flash::net::Access::AssetFile: return true;  // shipped with the game
    case flash::net::Access::Refused: return false;
    case flash::net::Access::Web: break;
  }
  constexpr std::string_view secure = "https:";
  return documentAddress.size() >= secure.size() &&
         std::equal(secure.begin(), secure.end(), documentAddress.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

void More::construct() {
  Sprite::construct();
  tryLoadMusic();
}

void More::destroy() { exitButt->removeEventListener(MouseEvent::MOUSE_DOWN, this, &More::exitHandler); }

void More::exitHandler(MouseEvent&) { dispatchEvent(flash::create<Event>(EXIT)); }

void More::init() {
  exitButt->addEventListener(MouseEvent::MOUSE_DOWN, this, &More::exitHandler, false, 0, true);
  exitButt->gotoAndStop(2);
  stageUpdate();
  content->setY(StageProxy::window->y + 50);
}

void More::tryLoadMusic() {
  content->getChildByName("app1")->addEventListener(MouseEvent::CLICK, this, &More::app1Handler, false, 0, true);
  content->getChildByName("app2")->addEventListener(MouseEvent::CLICK, this, &More::app2Handler, false, 0, true);
  // app3 is optional in the panel; app1 and app2 are used without a check, so the artwork must
  // contain both.
  if (const auto app3 = content->getChildByName("app3"))
    app3->addEventListener(MouseEvent::CLICK, this, &More::app3Handler, false, 0, true);

  const auto loader = flash::create<flash::net::URLLoader>();
  // Kept in a member because onXmlLoad runs later and judges the document by the address it was
  // asked for.
  documentAddress_ = Constants::MUSIC_XML;
  const auto request = flash::create<URLRequest>(documentAddress_);
  loader->addEventListener(Event::COMPLETE, this, &More::onXmlLoad);
  loader->addEventListener(IOErrorEvent::IO_ERROR, this, &More::responseListener);
  loader->addEventListener(SecurityErrorEvent::SECURITY_ERROR, this, &More::responseListener);
  // This catches only what load throws at once; failures during the transfer arrive at
  // responseListener.
  try {
    loader->load(request);
  } catch (const flash::errors::Error&) { flash::trace("Error occurred!"); }
}

void More::responseListener(Event&) { flash::trace("-*-----Error"); }

void More::onXmlLoad(Event& e) {
  flash::trace("Loded");
  const auto loader = flash::as<flash::net::URLLoader>(e.target());
  const auto document = flash::XML::parse(loader->data.toString());
  const std::string image = document->childText("image");
  const std::string storeUrl = document->childText("itunes_url");
  flash::trace(image);
  flash::trace(storeUrl);

  // An address in the document that is not a plain web address spoils it. A missing store address,
  // or one from a document that came over plain http, only makes the picture open nothing.
  const bool hasImage = !document->children("image").empty();
  // An image element that is present but empty fails here, while a missing one is accepted. Both
  // addresses are checked before either is used, so a bad store address also keeps a good picture
  // off the screen.
  if ((hasImage && !flash::net::isWebAddress(image)) || (!storeUrl.empty() && !flash::net::isWebAddress(storeUrl))) {
    flash::trace("-*-----Error");
    return;
  }
  // Stands before the return below, so musicUrl is set even when the document names no picture.
  if (mayOpenStoreAddressOf(documentAddress_)) musicUrl = storeUrl;
  if (!hasImage) return;

  // A picture that fails to load reports its ioError as uncaught; the panel stays as it is.
  const auto picture = flash::create<flash::display::Loader>();
  picture->load(flash::create<URLRequest>(image));
  content->addChild(picture);
  picture->setX(365);
  picture->setY(265);
  picture->addEventListener(MouseEvent::CLICK, this, &More::onMusicClick, false, 0, true);
}

void More::onMusicClick(MouseEvent&) { openLink(musicUrl); }
void More::app3Handler(MouseEvent&) { openLink(Constants::FULL_VERSION); }
void More::app2Handler(MouseEvent&) { openLink(Constants::BRIMSPLASH_LITE); }
void More::app1Handler(MouseEvent&) { openLink(Constants::BRIMSPLASH_FULL); }

void More::stageUpdate() {
  // The window's width serves as its right edge: with a width of 1024 the button lands at x 964.
  exitButt->setX(StageProxy::window->width - 60);
  exitButt->setY(StageProxy::window->y + 60);
}

}  // namespace com::brimwick::vantor::view::grownup
