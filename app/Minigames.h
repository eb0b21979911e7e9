#pragma once
// The minigames built into the game: one for each vantor_minigame(NAME ...) of CMakeLists.txt, whose
// classes are registered through com::brimwick::vantor::view::minigame::NAME::registerClasses().
// The definitions are made by CMake from that list (Minigames.cpp.in).

#include <span>
#include <string_view>

namespace vantor {

// The folder names of the minigames built ("butterfly", "owl", ...), in the order CMakeLists.txt
// makes them.
std::span<const std::string_view> builtMinigames();

// Registers the classes of every minigame built with the current run's class registry.
void registerMinigameClasses();

}  // namespace vantor
