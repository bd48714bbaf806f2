// Test helper: a component that writes its lifecycle calls into a shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace testutil {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  // The journal is borrowed, not owned, and must outlive the component, as OnDestroy still writes
  // to it.
  Recorder(Journal* j, std::string id) : journal(j), label(std::move(id)) {}
  Journal* journal;
  std::string label;
  // Hooks run after their call is noted, so entries they cause come later. An unset hook is
  // skipped, since calling an empty std::function throws.
  std::function<void()> onStart, onUpdate, onEnable, onDisable;

  void Awake() override { Note("Awake"); }
  void OnEnable() override {
    Note("OnEnable");
    if (onEnable) onEnable();
  }
  void Start() override {
    Note("Start");
    if (onStart) onStart();
  }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override {
    Note("OnDisable");
    if (onDisable) onDisable();
  }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // The label is read at each call, so a later change shows in the following entries.
  void Note(const char* what) { journal->push_back(label + "." + what); }
};

/// Journal entries that start with the label.
inline Journal Only(const Journal& j, const std::string& label) {
  Journal out;
  // Matching the dot too keeps "a" from picking up "ab.Start"; "a.Start" comes out as "Start".
  for (const auto& e : j)
    if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
  return out;
}

}  // namespace testutil
