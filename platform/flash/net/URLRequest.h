#pragma once
// The address of something to load.

#include <string>

#include "flash/Object.h"

namespace flash::net {

class URLRequest : public Object {
  FLASH_CLASS("flash.net.URLRequest")

 public:
  explicit URLRequest(std::string address = {}) : url(std::move(address)) {}

  std::string url;
};

}  // namespace flash::net
