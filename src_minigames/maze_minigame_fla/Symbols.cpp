/*
 * Scripts the maze symbols that need more than their base gives: worm runs that send COMPLETE at a
 * set frame, and the mole's head with its digging loop and its bite.
 */
#include "maze_minigame_fla/Symbols.h"

#include "com/brimwick/vantor/SoundsAssets.h"
#include "flash/events/Event.h"
#include "lt/qo/lib/sound/SoundManager.h"

namespace maze_minigame_fla {

using com::brimwick::vantor::SoundsAssets;
using lt::qo::lib::sound::SoundManager;

// CompleteFrame counts from 1 and the script index from 0, so WormRun<310> adds its script at
// index 309. The run does not stop there; it only reports.
template <int CompleteFrame>
void WormRun<CompleteFrame>::construct() {
  ui::Worm::construct();
  this->addFrameScript(CompleteFrame - 1,
                       [this] { this->dispatchEvent(flash::create<flash::events::Event>(flash::events::Event::COMPLETE)); });
}

// The template's body is in this file alone, so each length used in the header needs its line
// here, or the program will not link.
template class WormRun<310>;
template class WormRun<253>;
template class WormRun<258>;
template class WormRun<320>;

void Mole::construct() {
  Narelis::construct();
  addFrameScript(0, &Mole::frame1);
  addFrameScript(4, &Mole::frame5);
  addFrameScript(6, &Mole::frame7);
  addFrameScript(7, &Mole::frame8);
  addFrameScript(14, &Mole::frame15);
  addFrameScript(67, &Mole::frame68);
}

void Mole::frame1() { SoundManager::getInstance()->play(SoundsAssets::SOUND_Kurmis_kasasi, 0, 0, 0, 1); }
void Mole::frame5() { zm1->gotoAndPlay(2); }
void Mole::frame7() { zm2->gotoAndPlay(2); }
// Closes the digging loop over frames 1 to 8; each round starts both throws of earth again.
void Mole::frame8() { gotoAndPlay(1); }
void Mole::frame15() { SoundManager::getInstance()->play(SoundsAssets::SOUND_Kurmis_valgo_kirmele, 0, 0, 0, 1); }
// The bite ends at rest on frame 1, so digging goes on only when someone plays the head again.
void Mole::frame68() { gotoAndStop(1); }

}  // namespace maze_minigame_fla
