#pragma once
// The class registry (qualified name -> factory), filled explicitly by the game as a run starts and
// gone with the run, and the building of symbol instances.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "flash/Object.h"
#include "movie/Movie.h"

namespace flash::display {

class DisplayObject;

class ClassRegistry {
 public:
  // Makes an instance that is not yet constructed: the caller runs its construct() chain (see
  // flash::create), so the movie can name and place an instance before its class's body runs.
  using Factory = std::function<std::shared_ptr<flash::Object>()>;

  // The registry of the running run.
  static ClassRegistry& instance();

  template <class T>
  void add() {
    add(std::string(T::qualifiedName), [] { return std::make_shared<T>(); });
  }
  void add(std::string qualifiedName, Factory factory);
  // By the name in either of the runtime's forms ("a.b.C" or "a.b::C"; "m_fla:S" or "m_fla::S").
  const Factory* find(std::string_view name) const;
  void remove(std::string_view qualifiedName);

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// Registry key of a name in either form.
std::string canonicalClassName(std::string_view name);

// An instance of the symbol, not yet constructed: its registered class when there is one, else a
// plain object of its base. Throws TypeError 1034 when the registered class is not a display object.
[[nodiscard]] std::shared_ptr<DisplayObject> makeInstance(const movie::Symbol& symbol);

// makeInstance, then `prepare`, then the construct() chain.
[[nodiscard]] std::shared_ptr<DisplayObject> instantiate(const movie::Symbol& symbol,
                                                         const std::function<void(DisplayObject&)>& prepare = {});

}  // namespace flash::display
