#pragma once
// A main line of the web: the two anchors it runs between.

#include "flash/geom/Point.h"

namespace com::brimwick::vantor::view::minigame::spider::player {

struct MainLine {
  MainLine() = default;
  MainLine(flash::geom::Point a, flash::geom::Point b) : A(a), B(b) {}

  flash::geom::Point A;
  flash::geom::Point B;
};

}  // namespace com::brimwick::vantor::view::minigame::spider::player
