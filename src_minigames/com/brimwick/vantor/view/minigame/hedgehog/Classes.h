#pragma once
// The hedgehog game's classes: the game, the garden, the hedgehog, the cloud, the plants and their
// produce, the rabbit's door, and the clip classes of its movie.

namespace com::brimwick::vantor::view::minigame::hedgehog {

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::minigame::hedgehog
