// Initialiser: the start-up object that survives every scene and owns the application
// services (version check, scores, energy timestamps). Until the start-up scene builds it,
// there is no instance and these calls end at once.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Initialiser : public engine::Component {
 public:
  static inline Initialiser* instance = nullptr;

  static void ReportLeaderboardBestScore(int) {}
  static void ReportAchievementBestScore(int) {}
  static void ReportLeaderboardBestCombo(int) {}
  static void ReportAchievementBestCombo(int) {}
  static void ResetRechargeTimestamp(int) {}
  /// The version check against the store page of the application.
  engine::Routine AppVerify(std::string applicationId);
};
