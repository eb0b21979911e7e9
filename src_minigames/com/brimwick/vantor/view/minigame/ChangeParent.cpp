/*
 * Rewrites a child's matrix in the new parent's coordinates before moving it.
 */
#include "com/brimwick/vantor/view/minigame/ChangeParent.h"

#include "flash/geom/Matrix.h"

namespace com::brimwick::vantor::view::minigame {

void changeParent(const flash::Ref<flash::display::DisplayObject>& child,
                  const flash::Ref<flash::display::DisplayObjectContainer>& newParent) {
  // Both matrices are read before addChild, which changes the child's ancestors. With a parent at
  // x 100, scaled by 2, a child at 120 gets x 10.
  flash::geom::Matrix inverse = newParent->transform().concatenatedMatrix();
  inverse.invert();
  flash::geom::Matrix matrix = child->transform().concatenatedMatrix();
  matrix.concat(inverse);
  child->transform().setMatrix(matrix);
  newParent->addChild(child);
}

}  // namespace com::brimwick::vantor::view::minigame
