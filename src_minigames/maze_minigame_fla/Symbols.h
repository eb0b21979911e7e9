#pragma once
// The maze movie's symbols that have classes of their own without a package: the three labyrinth
// layouts, the items (the start marker and the four worm runs), the mole's segments and the tunnel's
// brush.

#include "com/brimwick/vantor/view/minigame/maze/ui/Item.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Labyrinth.h"
#include "com/brimwick/vantor/view/minigame/maze/ui/Narelis.h"
#include "flash/display/MovieClip.h"

namespace maze_minigame_fla {

namespace ui = com::brimwick::vantor::view::minigame::maze::ui;

class Labyrinth1 : public ui::Labyrinth {
  FLASH_CLASS("Labyrinth1")
};
class Labyrinth2 : public ui::Labyrinth {
  FLASH_CLASS("Labyrinth2")
};
class Labyrinth3 : public ui::Labyrinth {
  FLASH_CLASS("Labyrinth3")
};

// The start marker: it loops once played.
class start : public ui::Worm {
  FLASH_CLASS("start")
};

// A worm's run along its path: at its last scripted frame it tells the labyrinth that it is over.
template <int CompleteFrame>
class WormRun : public ui::Worm {
 public:
  void construct() override;
};

class warmRun2 : public WormRun<310> {
  FLASH_CLASS("warmRun2")
};
class WarmRun3 : public WormRun<253> {
  FLASH_CLASS("WarmRun3")
};
class WarmRun5 : public WormRun<258> {
  FLASH_CLASS("WarmRun5")
};
class warmRun6 : public WormRun<320> {
  FLASH_CLASS("warmRun6")
};

// The mole's head: frames 1 to 8 dig (looping, with the earth thrown at 5 and 7), "eating" bites and
// goes back to frame 1 at 68.
class Mole : public ui::Narelis {
  FLASH_CLASS("Mole")

 public:
  void construct() override;
  void frame1();
  void frame5();
  void frame7();
  void frame8();
  void frame15();
  void frame68();
};

class body1 : public ui::Narelis {
  FLASH_CLASS("body1")
};
class body2 : public ui::Narelis {
  FLASH_CLASS("body2")
};
class body3 : public ui::Narelis {
  FLASH_CLASS("body3")
};

// The tunnel's brush.
class SprMc : public flash::display::MovieClip {
  FLASH_CLASS("SprMc")
};

}  // namespace maze_minigame_fla
