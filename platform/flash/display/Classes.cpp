/*
 * Turns the symbols of a movie into display objects, using factories that the current run keeps by
 * class name. Names are brought to one canonical form both when a factory is stored and when it is
 * looked up or removed, so either spelling reaches the same entry. Building goes from the factory,
 * or the symbol's base type when no factory is found, to an optional preparation step and then to
 * construction.
 */
#include "flash/display/Classes.h"

#include "flash/Runtime.h"
#include "flash/display/MovieClip.h"
#include "flash/display/SimpleButton.h"
#include "flash/display/Sprite.h"
#include "flash/errors/Error.h"
#include "flash/text/TextField.h"

namespace flash::display {

ClassRegistry& ClassRegistry::instance() { return Runtime::current().extension<ClassRegistry>(); }

std::string canonicalClassName(std::string_view name) {
  // "a.b::C" -> "a.b.C"; "m_fla::S" -> "m_fla:S".
  const auto sep = name.rfind("::");
  // A name without "::" counts as canonical already, so "a.b.C" and "m_fla:S" come back unchanged.
  if (sep == std::string_view::npos) return std::string(name);
  std::string package(name.substr(0, sep));
  const bool timeline = package.find('.') == std::string::npos && package.ends_with("_fla");
  return package + (timeline ? ":" : ".") + std::string(name.substr(sep + 2));
}

void ClassRegistry::add(std::string qualifiedName, Factory factory) {
  // Adding a name again replaces its earlier factory, also when the two spellings differ.
  factories_[canonicalClassName(qualifiedName)] = std::move(factory);
}

// The pointer leads into the map, so it holds until that entry is removed; adding other classes
// does not move it.
const ClassRegistry::Factory* ClassRegistry::find(std::string_view name) const {
  auto it = factories_.find(canonicalClassName(name));
  return it == factories_.end() ? nullptr : &it->second;
}

void ClassRegistry::remove(std::string_view qualifiedName) {
  auto it = factories_.find(canonicalClassName(qualifiedName));
  if (it != factories_.end()) factories_.erase(it);
}

std::shared_ptr<DisplayObject> makeInstance(const movie::Symbol& symbol) {
  std::shared_ptr<DisplayObject> object;
  if (const auto* factory = ClassRegistry::instance().find(symbol.className)) {
    auto made = (*factory)();
    object = std::dynamic_pointer_cast<DisplayObject>(made);
    if (!object) throw flash::errors::coercionFailed(made->toString(), "flash.display.DisplayObject");
  } else {
    switch (symbol.base) {
      case movie::Base::MovieClip: object = allocateObject<MovieClip>(&symbol); break;
      case movie::Base::Sprite: object = allocateObject<Sprite>(&symbol); break;
      case movie::Base::Shape: object = allocateObject<Shape>(&symbol); break;
      case movie::Base::SimpleButton: object = allocateObject<SimpleButton>(&symbol); break;
      case movie::Base::TextField: object = allocateObject<flash::text::TextField>(&symbol); break;
    }
  }
  return object;
}

std::shared_ptr<DisplayObject> instantiate(const movie::Symbol& symbol,
                                           const std::function<void(DisplayObject&)>& prepare) {
  auto object = makeInstance(symbol);
  // This has to come before construct(), whose code may read what is prepared here.
  if (prepare) prepare(*object);
  object->construct();
  return object;
}

}  // namespace flash::display
