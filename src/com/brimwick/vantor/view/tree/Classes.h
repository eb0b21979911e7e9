#pragma once

namespace com::brimwick::vantor::view::tree {

// Registers the tree hub's classes and its clips. The games register their own classes.
void registerClasses();

}  // namespace com::brimwick::vantor::view::tree
