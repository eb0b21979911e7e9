#pragma once
// The butterfly game's classes: the game, its gameplay pieces and the clip classes of its movie.

namespace com::brimwick::vantor::view::minigame::butterfly {

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::minigame::butterfly
