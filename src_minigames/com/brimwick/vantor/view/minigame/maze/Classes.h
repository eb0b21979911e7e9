#pragma once
// The maze game's classes: the game, the labyrinth and its home, and the clip classes of its movie.

namespace com::brimwick::vantor::view::minigame::maze {

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::minigame::maze
