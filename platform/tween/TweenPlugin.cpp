/*
 * Keeps the active plug-in factories by property name and builds a new plug-in from the matching
 * one.
 */
#include "tween/TweenPlugin.h"

#include <string>
#include <utility>
#include <vector>

#include "flash/Runtime.h"

namespace com::greensock::plugins {

namespace {

// The local static is constructed on the first call, so the list already exists when the
// initializer of pluginsPerRun asks for it.
std::vector<std::pair<std::string, TweenPlugin::Factory>>& active() {
  static std::vector<std::pair<std::string, TweenPlugin::Factory>> plugins;
  return plugins;
}

// Plug-ins are activated in a run, for that run.
const bool pluginsPerRun = flash::Runtime::perRun(nullptr, active());

}  // namespace

void TweenPlugin::activate(std::string_view name, Factory factory) {
  for (auto& [key, existing] : active()) {
    if (key == name) {
      // Replacing in place keeps one entry per name, so make() can stop at its first match.
      existing = std::move(factory);
      return;
    }
  }
  active().emplace_back(std::string(name), std::move(factory));
}

std::unique_ptr<TweenPlugin> TweenPlugin::make(std::string_view name) {
  for (const auto& [key, factory] : active())
    if (key == name) return factory();
  return nullptr;
}

}  // namespace com::greensock::plugins
