#pragma once

namespace com::brimwick::vantor::view::tree {

// Registers the tree hub's classes, its clips and, until the games are written, a placeholder game
// under each of the six games' names.
void registerClasses();

}  // namespace com::brimwick::vantor::view::tree
