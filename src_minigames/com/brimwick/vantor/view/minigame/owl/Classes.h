#pragma once
// The owl game's classes: the game, its night and the clip classes of its movie.

namespace com::brimwick::vantor::view::minigame::owl {

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::minigame::owl
