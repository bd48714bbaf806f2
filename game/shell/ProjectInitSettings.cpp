// ProjectInitSettings: reading the module list and running it.
#include "game/shell/ProjectInitSettings.h"

#include <typeinfo>

#include "engine/core/Log.h"

using nlohmann::json;

namespace {
void LogMissing() { engine::Log::Error("[Initialiser]: Init module can't be null!"); }

// Matches on moduleName, not on the class name that the asset's "module" gives. Null entries are
// passed over but still count as positions; -1 means no module has that name.
int IndexOf(const ProjectInitSettings& s, std::string_view moduleName) {
  for (size_t i = 0; i < s.initModules.size(); ++i)
    if (s.initModules[i] && s.initModules[i]->moduleName == moduleName) return int(i);
  return -1;
}
}  // namespace

// A null entry is logged here, while StartInit skips it silently.
void ProjectInitSettings::Init(Initialiser* initialiser) {
  for (auto& module : initModules) {
    if (!module) {
      LogMissing();
      continue;
    }
    module->CreateComponent(initialiser);
  }
}

void ProjectInitSettings::StartInit(Initialiser* initialiser) {
  for (auto& module : initModules)
    if (module) module->StartInit(initialiser);
}

// Clears the list before any check, so after a false return it holds just the modules read before
// the rejected value.
bool ProjectInitSettings::FromJson(const json& asset, ProjectInitSettings& out, engine::JsonReader& r) {
  constexpr size_t kMaxModules = 64;
  out.initModules.clear();
  if (!r.IsObject(asset, "the start-up settings")) return false;
  if (!asset.contains("initModules")) return r.Fail("\"initModules\" (the list of modules) is missing");
  const json& list = asset["initModules"];
  r.Push("initModules");
  if (!r.IsArray(list, "the module list", kMaxModules)) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    if (entry.is_null()) {
      out.initModules.emplace_back();
      continue;
    }
    // Failing returns leave this step pushed, so the reader still points at the rejected entry;
    // the paths that go on must pop it.
    r.Push(int(i));
    if (!entry.is_object() || !entry.contains("module") || !entry["module"].is_string())
      return r.Fail("expected an object with the module's class name in \"module\"");
    const std::string className = entry["module"].get<std::string>();
    const InitModuleRegistry::Entry* known = InitModuleRegistry::Find(className);
    if (!known) {
      // An unknown class doesn't fail the load. The name is cut to 64 characters to bound the log
      // line.
      engine::Log::Error("[Initialiser]: Unknown init module \"" + className.substr(0, 64) +
                         "\" in the start-up settings; it is left out.");
      r.Pop();
      continue;
    }
    std::unique_ptr<InitModule> module = known->create();
    if (!module->LoadFields(entry, r)) return false;
    out.initModules.push_back(std::move(module));
    r.Pop();
  }
  r.Pop();
  // What later modules read must exist by the time they are created.
  static const std::pair<const char*, const char*> kBefore[] = {
      {"Prefs Settings", "Audio Controller"}, {"Tween", "Audio Controller"},
      {"Tween", "Floating Message"}};
  for (auto [first, then] : kBefore) {
    const int a = IndexOf(out, first), b = IndexOf(out, then);
    // With "Audio Controller" at 0 and "Tween" at 2, 2 > 0 warns. If "Tween" is absent, a is -1
    // and nothing is logged. The list is never reordered.
    if (b >= 0 && a > b)
      engine::Log::Warning(std::string("[Initialiser]: \"") + then + "\" is created before \"" + first +
                           "\", which it relies on; list \"" + first + "\" first.");
  }
  return true;
}
