/*
 * Defines the standard banner sizes and the log text of ad errors, where a failed load's text is
 * the plain error's text plus the network's response.
 */
#include "engine/platform/AdsNetwork.h"

#include <fmt/format.h>

namespace engine {

const AdSize AdSize::Banner{320, 50};
const AdSize AdSize::MediumRectangle{300, 250};
const AdSize AdSize::IABBanner{468, 60};
const AdSize AdSize::Leaderboard{728, 90};

std::string AdError::ToString() const {
  return fmt::format("Code: {}, Domain: {}, Message: {}", code, domain, message);
}

std::string LoadAdError::ToString() const {
  return fmt::format("{}, Response: {}", AdError::ToString(), responseInfo);
}

}  // namespace engine
