// CanvasGroup: alpha, interactability and raycast blocking for an object and everything
// under it. Nested groups multiply their alpha and combine their flags (all must allow
// interaction and blocking) unless a group ignores its parents.
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup : public UIBehaviour {
 public:
  CanvasGroup() { uiKind_ = kCanvasGroup; }
  /// Opacity multiplied into every graphic under the group.
  float alpha = 1;
  /// When false, buttons, toggles and drop-downs under the group ignore the pointer and
  /// show their disabled tint.
  bool interactable = true;
  /// When false, graphics under the group are transparent to the pointer: touches pass
  /// through to whatever lies beneath.
  bool blocksRaycasts = true;
  /// Starts a new chain instead of combining with the groups above.
  bool ignoreParentGroups = false;
};

/// Whether every group above (and on) the object allows interaction.
bool GroupsAllowInteraction(const GameObject* go);

}  // namespace engine
