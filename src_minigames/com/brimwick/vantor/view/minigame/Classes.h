#pragma once
// The minigame frame's own classes: the clips it shares among the games (the burst `pop`).

namespace com::brimwick::vantor::view::minigame {

// Registers them with the current run's class registry.
void registerClasses();

}  // namespace com::brimwick::vantor::view::minigame
