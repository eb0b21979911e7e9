#pragma once
// The squirrel game's classes: the game, the scene, the squirrels, the falling items, and the clip
// classes of its movie.

namespace com::brimwick::vantor::view::minigame::squirrel {

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::minigame::squirrel
