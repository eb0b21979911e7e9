/*
 * Adds the hub, its pages and its clips to the shared class registry. The six page types are
 * separate classes, so each needs its own entry; Tree::init creates one of each.
 */
#include "com/brimwick/vantor/view/tree/Classes.h"

#include "com/brimwick/vantor/view/tree/Controlls.h"
#include "com/brimwick/vantor/view/tree/Tree.h"
#include "com/brimwick/vantor/view/tree/TreePart.h"
#include "flash/display/Classes.h"

namespace com::brimwick::vantor::view::tree {

void registerClasses() {
  auto& registry = flash::display::ClassRegistry::instance();
  registry.add<Tree>();
  registry.add<TreePart1>();
  registry.add<TreePart2>();
  registry.add<TreePart3>();
  registry.add<TreePart4>();
  registry.add<TreePart5>();
  registry.add<TreePart6>();
  registry.add<ExitButton>();
  registry.add<Controlls>();
  registry.add<UpArrow>();
  registry.add<DownArrow>();
  registry.add<Fotos>();
  registry.add<ptchGr>();
}

}  // namespace com::brimwick::vantor::view::tree
