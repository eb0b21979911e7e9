#include "support/Art.h"

#include <stdexcept>

namespace vantor_test {

const movie::Symbol& symbolOf(const movie::Library& library, std::string_view className) {
  const movie::Symbol* s = library.symbol(className);
  if (!s) throw std::runtime_error("no symbol " + std::string(className));
  return *s;
}

const movie::TimelineChild* childOf(const movie::Symbol& symbol, std::string_view name) {
  for (const movie::TimelineChild& c : symbol.children)
    if (c.name == name) return &c;
  return nullptr;
}

::testing::AssertionResult keepsContract(const movie::Library& library, const ArtContract& contract) {
  const movie::Symbol* s = library.symbol(contract.className);
  if (!s) return ::testing::AssertionFailure() << "no symbol " << contract.className;
  auto failure = [&] { return ::testing::AssertionFailure() << contract.className << ": "; };
  if (s->frames < contract.frames) return failure() << s->frames << " frames, not at least " << contract.frames;
  for (const auto& label : contract.labels) {
    const int frame = s->frameOfLabel(label.name);
    if (frame < label.first || frame > label.last) {
      return failure() << "label \"" << label.name << "\" on frame " << frame << ", not in " << label.first << "-"
                       << label.last;
    }
  }
  for (const auto& child : contract.children) {
    const movie::TimelineChild* c = childOf(*s, child.name);
    if (!c) return failure() << "no child \"" << child.name << "\"";
    if (!child.symbol.empty() && (!c->symbol || c->symbol->className != child.symbol)) {
      return failure() << "child \"" << child.name << "\" is not a " << child.symbol;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vantor_test
