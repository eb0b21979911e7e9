#pragma once
// The butterfly game on the tree: a little caterpillar, in one of four colours (the next at every
// reset), greets the child and, tapped, crawls away; then Kirmele plays the rest, from eating the leaf
// to the butterfly's photo, and its "gameFinish" bubbles through here to the tree.
//
// The game's words:
//   Kirmele            the caterpillar, and the play it leads
//   Narelis, nareliai  a segment of its body, the segments (narDist, nrdata: their spacing, layout)
//   warmPurple         the caterpillar ("worm") in the art: the tree's one, its heads and parts
//   Pacth2             the hidden path it comes in along
//   lapas              the leaf (createLapas; laspasCopy, copyLapas: the copy the pieces are cut from)
//   maskas             the layer of the leaf's pieces to eat (HittBubble: one piece)
//   maske              the mask that shapes a piece's picture in the leaf's copy
//   griauciai, grc     the leaf's veins ("skeleton")
//   Kokonas            the cocoon (vejas: "wind", the overlay that fades in and out)
//   Drugelis, drg      the butterfly
//   akis, vokas        eye, eyelid (akisViduje: inside the eye; eyesAtsimerkia: the eyes open)
//   usas, ragelis      feeler, little horn

#include "butterfly_minigame_fla/Clips.h"
#include "com/brimwick/vantor/view/minigame/MiniGame.h"
#include "com/brimwick/vantor/view/minigame/butterfly/player/Kirmele.h"
#include "flash/display/Child.h"
#include "flash/events/Event.h"
#include "flash/events/InputEvents.h"

namespace com::brimwick::vantor::view::minigame::butterfly {

class ButterflyGame : public MiniGame {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.butterfly.ButterflyGame")

 public:
  void activeState() override;
  // Drops any play, moves on to the next colour and sets the caterpillar on "intro" with its tap armed.
  void startState() override;
  // The tap on the caterpillar: the play starts and the caterpillar crawls away.
  void gameStarterHadler(flash::events::MouseEvent& event);
  // The caterpillar has crawled away: Kirmele takes over.
  void onWormComplete(flash::events::Event& event);

  flash::Ref<player::Kirmele> kirmele;  // the play under way
  flash::display::Child<butterfly_minigame_fla::warmPurple_2> worm{this, "worm"};
  double wormId = 0;  // the colour, 1 to 4
};

}  // namespace com::brimwick::vantor::view::minigame::butterfly
