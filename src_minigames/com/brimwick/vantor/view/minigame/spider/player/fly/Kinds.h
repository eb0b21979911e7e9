#pragma once
// The four kinds of insect, each with its buzz and its sound as it is caught:
//   Sparva   a horsefly        Muse    a fly
//   Masalas  a midge           Uodas   a mosquito (it buzzes like a bumblebee, bimbalas)

#include "com/brimwick/vantor/view/minigame/spider/player/Fly.h"

namespace com::brimwick::vantor::view::minigame::spider::player::fly {

class Sparva : public Fly {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.fly.Sparva")

 public:
  Sparva() : Fly("shirseSND", "shirse_tinklasSND") {}
};

class Muse : public Fly {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.fly.Muse")

 public:
  Muse() : Fly("museSND", "muse_tinklasSND") {}
};

class Masalas : public Fly {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.fly.Masalas")

 public:
  Masalas() : Fly("uodasSND", "uodas_tinklasSND") {}
};

class Uodas : public Fly {
  FLASH_CLASS("com.brimwick.vantor.view.minigame.spider.player.fly.Uodas")

 public:
  Uodas() : Fly("bimbalasSND", "bimbalas_tinklasSND") {}
};

}  // namespace com::brimwick::vantor::view::minigame::spider::player::fly
