#pragma once

namespace vantor {

// Registers every class of the game with the runtime's class registry, by its qualified name.
void registerGameClasses();

}  // namespace vantor
