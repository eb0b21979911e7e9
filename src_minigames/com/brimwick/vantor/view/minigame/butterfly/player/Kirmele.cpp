/*
 * Runs one play as a chain in which each step starts the next through a tween's end, a timer, a
 * tap or an arrival. create has to come before init, which places the parts and reads the path
 * that create makes. From startWorm on, a frame handler steers the head toward a target chosen by
 * state, and the body repeats the head's way entry by entry. State only goes up: the first press
 * ends the entry, the last eaten piece sends the caterpillar off, and its arrival hands over from
 * steering to the ending's tweens and taps.
 */
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"

#include <algorithm>
#include <cstdlib>

#include "com/brimwick/vantor/SoundsAssets.h"
#include "com/brimwick/vantor/view/minigame/MiniGameEvent.h"
#include "flash/Math.h"
#include "flash/Trace.h"
#include "flash/display/Stage.h"
#include "flash/geom/Matrix.h"
#include "flash/utils/Utils.h"
#include "lt/qo/lib/sound/SoundManager.h"
#include "tween/Easing.h"
#include "tween/TweenLite.h"
#include "tween/Tweensy.h"

namespace com::brimwick::vantor::view::minigame::butterfly::player {

using com::flashdynamix::motion::Tweensy;
using com::greensock::TweenLite;
using flash::display::Bitmap;
using flash::display::BitmapData;
using flash::display::DisplayObject;
using flash::events::Event;
using flash::events::MouseEvent;
using lt::qo::lib::sound::SoundManager;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kIdleRadius = 10;     // states 1 and 2: no move while the target is this close
constexpr double kArrivalRadius = 40;  // states 3 and 4: the target is reached this close
constexpr double kProbeDistance = 20;  // the eating probe, ahead of the head
constexpr double kEatRadius = 50;
// The first goal after eating. State 3 ends within kArrivalRadius of it, so the head turns off
// toward finalPoint before it gets there.
const flash::geom::Point kLeavingPoint{450, 400};
constexpr double kPiecePicture = 56;                // the side of a piece's picture
constexpr double kPieceScale = 1.1111111111111112;  // 10/9
constexpr double kSegmentGap = 28;                  // the segments' line-up under the cocoon
constexpr double kFinaleTime = 0.5;                 // the leaf's fade and the line-up
constexpr double kOverlayFade = 0.3;                // the cocoon's overlay

}  // namespace

void Kirmele::construct() {
  Sprite::construct();
  blurr = flash::as<MovieClip>(getChildByName("blurr"));
  maskas = flash::as<butterfly_minigame_fla::maskas_125>(getChildByName("maskas"));
  griauciai = flash::as<butterfly_minigame_fla::grauciai_119>(getChildByName("griauciai"));
  laspasCopy = flash::as<butterfly_minigame_fla::copyLapas_127>(getChildByName("laspasCopy"));
  finalShot = flash::as<butterfly_minigame_fla::photoFinal_134>(getChildByName("finalShot"));
  line = flash::as<MovieClip>(getChildByName("line"));
}

// Needs wormId set to a value from 1 to 4 beforehand: it picks the head here, and later the frames
// of the segments, the leaf and the butterfly.
void Kirmele::create() {
  flash::trace("--create", wormId);
  // Entry 0 stands for the head and is skipped by the loop below. Scales sit at 2, 5, 8, 11, 14,
  // 16 and 18, so the smaller tail segments follow each other more closely, two entries apart
  // instead of three.
  nrdata = {std::nullopt, std::nullopt, 1.0,          std::nullopt, std::nullopt, 1.0,          std::nullopt,
            std::nullopt, 1.0,          std::nullopt, std::nullopt, 0.9,          std::nullopt, std::nullopt,
            0.8,          std::nullopt, 0.6,          std::nullopt, 0.4};

  pacth = flash::create<Pacth2>();
  addChild(pacth);
  pacth->addEventListener(Event::COMPLETE, this, &Kirmele::onCompleteF, false, 0, true);

  switch (static_cast<int>(wormId)) {
    case 1: head = flash::create<warmPurpleHead>(); break;
    case 2: head = flash::create<warmPurpleHead2>(); break;
    case 3: head = flash::create<warmPurpleHead3>(); break;
    case 4: head = flash::create<warmPurpleHead4>(); break;
    default: break;  // no head for another colour
  }
  if (head) {
    addChild(head);
    partsV.push_back(head.shared());
  }

  // The two segment looks alternate over the visible segments only; joints don't flip the flag.
  // Entry 2 is a part 2, entry 5 a part 1, entry 8 a part 2 again.
  bool nextIsPart2 = true;
  for (size_t i = 1; i < nrdata.size(); ++i) {
    std::shared_ptr<Narelis> piece;
    if (const std::optional<double> scale = nrdata[i]) {
      piece = nextIsPart2 ? std::shared_ptr<Narelis>(flash::create<warmPurplePart2>())
                          : std::shared_ptr<Narelis>(flash::create<warmPurplePart1>());
      nextIsPart2 = !nextIsPart2;
      addChild(piece);
      partsMcV.push_back(piece);
      piece->setScaleY(*scale);
      piece->setScaleX(*scale);
    } else {
      piece = flash::create<Narelis>();  // a joint, on the display list from init on
    }
    piece->setMouseEnabled(false);
    piece->setMouseChildren(false);
    partsV.push_back(piece);
  }

  head->setCacheAsBitmap(true);
  head->setScaleY(0.9);
  head->setScaleX(0.9);
  blurr->setAlpha(0);
  blurr->setVisible(false);
  if (!hitHead) hitHead = flash::create<HitHead>();
  finalShot->addEventListener(Event::COMPLETE, this, &Kirmele::finishGame, false, 0, true);
  // Adding a child again moves it to the top, which init also uses to set the drawing order.
  addChild(line);
  line->setVisible(false);
}

void Kirmele::init() {
  flash::trace("--init", wormId);
  head->gotoAndStop("top");
  // The heading in radians; the display takes the same number as degrees, a slight tilt.
  lastHeadRot = kPi / -2;
  head->setRotation(lastHeadRot);
  head->setX(pacth->ball->x());
  head->setY(pacth->ball->y());
  destP = flash::geom::Point(0, 0);

  // From the tail forward, so that the head draws above its body.
  for (size_t i = partsV.size(); i-- > 0;) {
    Narelis& piece = *partsV[i];
    piece.setCacheAsBitmap(true);
    addChild(partsV[i]);
    // A straight row to the left of the head, 7 apart, so the last entry, 18, starts 126 to the
    // left.
    piece.setX(head->x() - static_cast<double>(i) * narDist);
    piece.setY(head->y());
    piece.setRotation(head->rotation());
    piece.oldX = piece.x();
    piece.oldY = piece.y();
    piece.oldRotation = piece.rotation();
  }
  for (const auto& segment : partsMcV) segment->gotoAndStop(flash::Value(wormId));
  // Added after the body and before the head, the line draws over the segments but under the head.
  addChild(line);
  addChild(head);

  hitHead->setVisible(false);
  head->setMouseChildren(false);
  hitHead->setMouseEnabled(false);
  hitHead->setMouseChildren(false);
  pacth->setMouseEnabled(false);
  pacth->setMouseChildren(false);
  // Counts the head too, 19 in all; the trail in onEnterFrameH and the clean-up in kokonasStop
  // both run up to it.
  nareliaiLen = static_cast<int32_t>(partsV.size());
  // Hidden, the path still plays, and its ball's position is all that the entry needs.
  pacth->setVisible(false);
  createLapas(wormId);
}

void Kirmele::createLapas(double n) {
  const flash::Value frame(n);
  maskas->gotoAndStop(frame);
  griauciai->gotoAndStop(frame);
  laspasCopy->gotoAndStop(frame);
  // Comes after the three frame changes, because it collects the pieces found on the leaf's
  // current frame and cuts their pictures from the copy's.
  getBubbles();
  blurr->setVisible(true);
  TweenLite::to(blurr, 0.5,
                {.to = {{"alpha", 1}}, .delay = 0.1, .onComplete = [self = self<Kirmele>()] { self->startGame(); }});
}

void Kirmele::startGame() {
  flash::trace("--startGame", wormId);
  maskas->setMouseEnabled(false);
  maskas->setCacheAsBitmap(true);
  griauciai->setCacheAsBitmap(true);
  griauciai->setMouseEnabled(false);
  // Both layers start far above their places and drop together. Their tweens last equally long, so
  // one callback, on the second, is enough to tell that the leaf has landed.
  maskas->setY(-730);
  griauciai->setY(-730);
  TweenLite::to(maskas, 1, {.to = {{"y", 68}}, .ease = com::greensock::easing::Circ::easeOut});
  TweenLite::to(griauciai, 1,
                {.to = {{"y", 70}},
                 .ease = com::greensock::easing::Circ::easeOut,
                 .onComplete = [self = self<Kirmele>()] { self->startWorm(); }});
}

void Kirmele::startWorm() {
  // Frame 1 holds a stop, so the path has to be started from the frame after it.
  pacth->gotoAndPlay(2);
  addEventListener(Event::ENTER_FRAME, this, &Kirmele::onEnterFrameH);
  flash::utils::setTimeout([self = self<Kirmele>()] { self->initActions(); }, 1000);
}

void Kirmele::initActions() {
  if (!stage()) return;  // the play was reset meanwhile
  addEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::onMouseDownH, false, 0, true);
  // The release is listened for on the stage, so that letting go outside the caterpillar's own art
  // still stops it.
  stage()->addEventListener(MouseEvent::MOUSE_UP, this, &Kirmele::onMouseUpH, false, 0, true);
}

// The end of the path changes nothing: the head closes in on the resting ball and idles there
// until the first press sets the state to eating.
void Kirmele::onCompleteF(Event&) { flash::trace("--onCompleteF"); }

void Kirmele::onMouseDownH(Event&) { onMouseDownH(); }

// Also called by goState3, where the state is already past the entry and so stays as it is.
void Kirmele::onMouseDownH() {
  flash::trace("onMouseDownH");
  if (state == kEntry) state = kEating;
  line->setVisible(true);
  if (!hasEventListener(Event::ENTER_FRAME)) addEventListener(Event::ENTER_FRAME, this, &Kirmele::onEnterFrameH);
  head->gotoAndStop("top");
  // Jumping to "top" can cut a bite short before frame 84, which would have set this flag. Without
  // setting it here, hit would not play another bite.
  head->ended = true;
}

void Kirmele::onMouseUpH(Event&) { onMouseUpH(); }

// Ends the steering for a lifted finger, for the arrival at the cocoon's place and for destroy
// alike.
void Kirmele::onMouseUpH() {
  removeEventListener(Event::ENTER_FRAME, this, &Kirmele::onEnterFrameH);
  line->setVisible(false);
}

void Kirmele::onEnterFrameH(Event&) { onEnterFrameH(); }

// Writes through destP, so init must have given it a point first.
void Kirmele::onEnterFrameH() {
  if (state == kEntry) {
    destP->x = pacth->ball->x();
    destP->y = pacth->ball->y();
  } else if (state == kEating) {
    destP->x = mouseX();
    destP->y = mouseY();
  } else if (state == kLeaving) {
    destP->x = kLeavingPoint.x;
    destP->y = kLeavingPoint.y;
  } else if (state == kToCocoon) {
    destP = finalPoint;
  }
  const double dx = destP->x - head->x();
  const double dy = destP->y - head->y();
  const double dist = std::sqrt(dx * dx + dy * dy);
  // The whole body rests too, since nothing below runs. With a move of 12 a frame, a head this
  // close would otherwise overshoot the target and keep turning about it.
  if (state < kLeaving && dist < kIdleRadius) return;
  if (dist < kArrivalRadius) {
    if (state == kLeaving) {
      // No move in this frame; the next one already aims at finalPoint.
      state = kToCocoon;
      return;
    }
    if (state == kToCocoon) {
      // Takes the frame handler off before the ending starts, so that the arrival is handled once.
      onMouseUpH();
      initKokonas();
      return;
    }
  }

  // Turn half of the way toward the target.
  left = std::atan2(dy, dx) - lastHeadRot;
  // Brings the difference into the half turn either way, so the head takes the shorter side.
  // Heading 3 and target angle -3 give -6, which becomes about 0.28, and the head turns by 0.14.
  // One correction is enough, because the heading stays within two pi and atan2 within pi.
  if (left < -kPi) left += 2 * kPi;
  if (left > kPi) left -= 2 * kPi;
  // With maxAngle at pi this cuts nothing off; a smaller value would limit how sharply the head
  // can turn.
  left = std::clamp(left, -maxAngle, maxAngle);
  lastHeadRot += left * angleSpeed;
  if (lastHeadRot > 2 * kPi) lastHeadRot -= 2 * kPi;
  if (lastHeadRot < -2 * kPi) lastHeadRot += 2 * kPi;

  // Saved before the move, because entry 1 of the trail below takes exactly this place.
  head->oldX = head->x();
  head->oldY = head->y();
  head->oldRotation = head->rotation();
  head->setX(head->x() + std::cos(lastHeadRot) * step);
  head->setY(head->y() + std::sin(lastHeadRot) * step);
  head->setRotation(lastHeadRot * 180 / kPi);

  // The line from the head to the target: unturned while its width is set, so that the width is
  // its length.
  line->setX(head->x());
  line->setY(head->y());
  line->setRotation(0);
  line->setWidth(dist);
  line->setRotation(std::atan2(dy, dx) * 180 / kPi);

  hitHead->setX(head->x() + std::cos(lastHeadRot) * kProbeDistance);
  hitHead->setY(head->y() + std::sin(lastHeadRot) * kProbeDistance);

  // Each entry takes the place the one ahead of it had before this frame.
  for (int32_t i = 1; i < nareliaiLen; ++i) {
    const Narelis& prev = *partsV[size_t(i - 1)];
    Narelis& cur = *partsV[size_t(i)];
    // Its own place must be saved before it is overwritten, as the next entry reads it in the
    // following pass. Entry i thus stands where the head was i moves ago: with 12 a move, entry 2
    // follows 24 behind along the path and entry 5 follows 60 behind.
    cur.oldY = cur.y();
    cur.oldX = cur.x();
    cur.oldRotation = cur.rotation();
    cur.setY(prev.oldY);
    cur.setX(prev.oldX);
  }
  // Runs after the move, so the probe is tested at its new place. Frames that return early above
  // test nothing.
  if (state == kEating) hit();
}

void Kirmele::hit() {
  auto& bubbles = *allBubbles;
  // The index moves on only past a piece that stays; after an erase the next piece has slid into
  // the same position.
  for (size_t j = 0; j < bubbles.size();) {
    // A copy of the pointer, not a reference into the vector, so the piece outlives its removal
    // from both lists.
    const std::shared_ptr<HittBubble> bubble = bubbles[j];
    if (!isColliding(*hitHead, *bubble)) {
      ++j;
      continue;
    }
    bubble->setVisible(false);
    maskas->removeChild(bubble);
    bubbles.erase(bubbles.begin() + static_cast<std::ptrdiff_t>(j));
    // Pieces vanish even while a bite is still playing; the flag only keeps the animation and the
    // sound from starting over until the head's frame 84 sets it again.
    if (head->ended) {
      head->ended = false;
      head->gotoAndPlay("eating");
      SoundManager::getInstance()->play(SoundsAssets::SOUND_BITEFOOD, 0, 450, 0, 1);
    }
  }
  // Happens once, since goState3 changes the state and hit is called only while eating.
  if (bubbles.empty()) goState3();
}

// Each distance is cut to a whole number before the two are put together.
bool Kirmele::isColliding(const DisplayObject& probe, const HittBubble& bubble) const {
  // A piece's position is relative to the leaf, the probe's to the caterpillar's sprite, so the
  // leaf's offset is added before comparing.
  const int32_t dx = flash::toInt32(std::abs(probe.x() - (bubble.x() + maskas->x())));
  const int32_t dy = flash::toInt32(std::abs(probe.y() - (bubble.y() + maskas->y())));
  // Cutting down makes the reach slightly larger than 50: offsets 30.9 and 39.9 are really 50.5
  // apart, but count as 30 and 39, giving 49 and a hit. Offsets 30 and 40 give exactly 50 and
  // miss.
  const int32_t d = flash::toInt32(std::floor(std::pow(double(dx) * dx + double(dy) * dy, 0.5)));
  return d < kEatRadius;
}

void Kirmele::goState3() {
  const auto lights = flash::create<EndLights>();
  lights->setScaleY(1);
  lights->setScaleX(1);
  lights->setX(head->x());
  lights->setY(head->y());
  addChild(lights);
  // Taken off the display list, because onMouseDownH below makes the line visible again.
  removeChild(line);
  line->setVisible(false);
  SoundManager::getInstance()->play(SoundsAssets::SOUND_Kurmis_Raktas_01, 0, 0, 0, 1);
  // With both listeners gone, a lifted finger can no longer stop the crawl to the cocoon.
  removeEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::onMouseDownH);
  stage()->removeEventListener(MouseEvent::MOUSE_UP, this, &Kirmele::onMouseUpH);
  state = kLeaving;
  // Called as if pressed, to keep the steering running and to bring the head back from an
  // unfinished bite. The state has to be set before this.
  onMouseDownH();
}

void Kirmele::getBubbles() {
  const int32_t count = maskas->numChildren();
  // Starts a fresh list. Until this has run the optional is empty, and hit relies on it being
  // filled.
  allBubbles.emplace();
  for (int32_t i = 0; i < count; ++i) {
    const auto bubble = flash::as<HittBubble>(maskas->getChildAt(i));
    // The leaf may hold other children; only the pieces are collected.
    if (!bubble) continue;
    allBubbles->push_back(bubble.shared());
    bubble->setCacheAsBitmap(true);
    bubble->setMouseEnabled(false);
    bubble->setMouseChildren(false);
    // The leaf copy's mask, turned at random, shapes the piece's picture.
    laspasCopy->maske->setX(bubble->x());
    laspasCopy->maske->setY(bubble->y());
    laspasCopy->maske->setRotation(flash::Math::random() * 360);
    // A square of 56 centred on the piece: for a piece at 200, 150 it starts at 172, 122. This
    // takes the piece's position as a place on the copy, so both clips must share one layout.
    const auto picture = cropBitmap(*laspasCopy, bubble->x() - kPiecePicture / 2, bubble->y() - kPiecePicture / 2,
                                    kPiecePicture, kPiecePicture);
    picture->setX(-kPiecePicture / 2);
    picture->setY(-kPiecePicture / 2);
    picture->setScaleY(kPieceScale);
    picture->setScaleX(kPieceScale);
    bubble->removeChildAt(0);
    bubble->addChild(picture);
    // The picture was cut upright from the copy, so a turn left on the piece would make it sit
    // askew in the leaf.
    bubble->setRotation(0);
  }
  // The copy was only the source of the pictures and would otherwise stay on display with the
  // leaf.
  removeChild(laspasCopy);
}

std::shared_ptr<Bitmap> Kirmele::cropBitmap(const DisplayObject& source, double x, double y, double width,
                                            double height) {
  const flash::geom::Rectangle clip(0, 0, width, height);
  // White at alpha 0: clear.
  const auto data =
      flash::create<BitmapData>(static_cast<int32_t>(width), static_cast<int32_t>(height), true, 0xFFFFFF);
  auto bitmap = flash::create<Bitmap>(data, "always", true);
  flash::geom::Matrix matrix;
  // Moves the wanted corner of the source to the bitmap's origin; the clip then keeps just the
  // given width and height.
  matrix.translate(-x, -y);
  data->draw(source, &matrix, nullptr, &clip, true);
  return bitmap;
}

void Kirmele::initKokonas() {
  flash::trace("initKokonas");
  // Of the tweens started here, which all last equally long, this one alone carries the callback,
  // so the cocoon appears once the segments are in line.
  Tweensy::to(maskas, {{"alpha", 0}}, kFinaleTime, nullptr, 0, nullptr,
              [self = self<Kirmele>()] { self->clearStage(); });
  Tweensy::to(griauciai->grc.get(), {{"alpha", 0}}, kFinaleTime);
  Tweensy::to(head, {{"x", finalPoint.x}, {"y", finalPoint.y}}, kFinaleTime);
  // The first segment goes to the head's own spot, at y 185, and the seventh ends at 185 + 6 * 28
  // = 353.
  for (size_t i = 0; i < partsMcV.size(); ++i)
    Tweensy::to(partsMcV[i], {{"x", finalPoint.x}, {"y", finalPoint.y + static_cast<double>(i) * kSegmentGap}},
                kFinaleTime);
}

void Kirmele::clearStage() {
  maskas->setVisible(false);
  addKokonas();
}

void Kirmele::addKokonas() {
  flash::trace("Add kokonas");
  kokonas = flash::create<Kokonas>();
  kokonas->setX(323);
  kokonas->setY(90);
  addChild(kokonas);
  Tweensy::to(kokonas->vejas.get(), {{"alpha", 1}}, kOverlayFade);
  SoundManager::getInstance()->play(SoundsAssets::SOUND_ROPEWHOOSHSPIN, 0, 0, 0, 1);
}

// Requires the cocoon that addKokonas makes.
void Kirmele::kokonasStop() {
  kokonas->kokonas->stop();
  Tweensy::to(kokonas->vejas.get(), {{"alpha", 0}}, kOverlayFade);
  // Goes over partsV, so it takes away the head and the joints as well as the visible segments.
  for (int32_t i = 0; i < nareliaiLen; ++i) {
    partsV[size_t(i)]->setVisible(false);
    removeChild(partsV[size_t(i)]);
  }
  // Added only now, so taps while the cocoon is being spun do nothing.
  kokonas->addEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::explodeKokonas, false, 0, true);
}

void Kirmele::explodeKokonas(MouseEvent&) {
  // Removed at once, so that a second tap can't bring out a second butterfly.
  kokonas->removeEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::explodeKokonas);
  flash::as<MovieClip>(kokonas->kokonas->getChildByName("ani"))->gotoAndPlay("expl");
  // The butterfly comes 400 ms into the burst rather than with it.
  flash::utils::setTimeout([self = self<Kirmele>()] { self->createDrugelis(); }, 400);
}

void Kirmele::createDrugelis() {
  const auto butterfly = flash::create<Drugelis>();
  butterfly->setX(365);
  butterfly->setY(393);
  addChild(butterfly);
  const flash::Ref<butterfly_minigame_fla::buterflyMain_140> drg = butterfly->drg;
  drg->legs->setVisible(true);
  // The colour number doubles as the frame number in every tinted part.
  const flash::Value colour(wormId);
  drg->wingLeft->gotoAndStop(colour);
  drg->wingRight->gotoAndStop(colour);
  drg->body->gotoAndStop(colour);
  drg->head->head->gotoAndStop(colour);
  drg->legs->gotoAndStop(colour);
  drg->usasLeft->gotoAndStop(colour);
  drg->usasRight->gotoAndStop(colour);
  drg->head->id = wormId;

  const auto lights = flash::create<EndLights>();
  lights->setScaleY(1);
  lights->setScaleX(1);
  // The burst lights up about the butterfly as it is drawn, away from its clip's origin.
  lights->setX(butterfly->x() + drg->x());
  lights->setY(butterfly->y() + drg->y());
  addChild(lights);
  SoundManager::getInstance()->playSfx(SoundsAssets::SOUND_Kurmis_Raktas_01, 0, 0, 1);
  butterfly->addEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::hadleButterfly, false, 0, true);
}

void Kirmele::hadleButterfly(MouseEvent& event) {
  drugelis = flash::as<Drugelis>(event.currentTarget());
  drugelis->gotoAndStop(1);
  // The handlers are swapped, so the next tap goes to endGame instead of restarting the flight.
  drugelis->removeEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::hadleButterfly);
  drugelis->addEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::endGame);
  drugelis->gotoAndPlay("click");
  drugelis->drg->gotoAndPlay("fly");
  // The legs, shown while the butterfly waits, are hidden for the flight.
  drugelis->drg->legs->setVisible(false);
}

void Kirmele::endGame(MouseEvent&) {
  if (drugelis) drugelis->stop();
  fShot();
}

void Kirmele::fShot() {
  // A hidden object takes no mouse input, so the photo can't be started twice. Its "complete"
  // event then leads to finishGame.
  drugelis->setVisible(false);
  finalShot->gotoAndPlay(2);
}

void Kirmele::finishGame(Event&) { finishGame(); }

void Kirmele::finishGame() {
  flash::trace("--Complete");
  dispatchEvent(flash::create<MiniGameEvent>(MiniGameEvent::GAME_FINISH, true, false));
}

// Must run while the play is still on the stage; otherwise the release listener would stay behind
// there.
void Kirmele::destroy() {
  onMouseUpH();
  // Before initActions has run there is no press listener, and so nothing to take off the stage
  // either.
  if (stage() && hasEventListener(MouseEvent::MOUSE_DOWN)) {
    removeEventListener(MouseEvent::MOUSE_DOWN, this, &Kirmele::onMouseDownH);
    stage()->removeEventListener(MouseEvent::MOUSE_UP, this, &Kirmele::onMouseUpH);
  }
  // These two tweens are stopped because their callbacks would go on to startGame and startWorm.
  TweenLite::killTweensOf(blurr);
  TweenLite::killTweensOf(griauciai);
  pacth->stop();
  if (hasEventListener(Event::ENTER_FRAME)) removeEventListener(Event::ENTER_FRAME, this, &Kirmele::onEnterFrameH);
  if (drugelis) drugelis->stop();
}

}  // namespace com::brimwick::vantor::view::minigame::butterfly::player
