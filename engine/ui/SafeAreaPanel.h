// SafeAreaPanel: keeps a panel inside the screen's safe area (clear of notches and
// rounded corners) by setting its anchors to the safe rectangle, as fractions of the
// screen, whenever the safe area or the screen size changes. The panel's parent should
// cover the whole screen (a root canvas). ConformX / ConformY choose the axes followed.
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class SafeAreaPanel : public UIBehaviour {
 public:
  bool conformX = true;
  bool conformY = true;

  /// Applies the safe area if it or the screen changed since the last call (or always
  /// with force). The UI system calls it every frame.
  void Refresh(bool force = false);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Rect lastSafe_{-1, -1, -1, -1};
  int lastW_ = -1, lastH_ = -1;
  bool lastX_ = true, lastY_ = true;
};

}  // namespace engine
