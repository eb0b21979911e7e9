#pragma once
// The spider game's classes: the game, the big spider, the web, its threads and insects, and the clip
// classes of its movie.

namespace com::brimwick::vantor::view::minigame::spider {

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::minigame::spider
