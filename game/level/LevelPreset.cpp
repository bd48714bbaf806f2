#include "game/level/LevelPreset.h"

namespace {

using OT = ObjectSpawnSettings::ObjectType;

// Items of the templates: one object each, shared by every copy of a template.
ObjectSpawnSettings kWarningSign{OT::WarningSign, {0, 0, 0.5f}};
ObjectSpawnSettings kCanyonPassed{OT::CanyonPassedTrigger, {0, 0, 0}};
PowerUpSpawnSettings kEnergyField{PowerUpType::EnergyField, {0, 2, 0}};
ObjectSpawnSettings kPortalIn{OT::PortalIn, {0, 0.5f, 0}};
ObjectSpawnSettings kPortalOut{OT::PortalOut, {0, 0, 0}};

// A template from its columns: A() a gap, N() a Normal column (with an optional item),
// J() a jump platform.
std::vector<QueueElement> Build(std::initializer_list<QueueElement> parts) { return parts; }

QueueElement A() { return QueueElement::Air; }
QueueElement N(SpecialSpawnItem* item = nullptr) { return {PlatformType::Normal, 0, item}; }
QueueElement J() { return {PlatformType::Jump, 0}; }

void Gaps(std::vector<QueueElement>& q, int n) {
  for (int i = 0; i < n; ++i) q.push_back(A());
}

}  // namespace

const std::array<std::vector<QueueElement>, 3>& LevelPreset::locationsSpawnQueues() {
  static const std::array<std::vector<QueueElement>, 3> templates = [] {
    std::array<std::vector<QueueElement>, 3> t;
    // JumpCanyon: a warned run, two jump platforms, a 19-column canyon, the landing.
    t[0] = Build({A(), A(), N(), N(&kWarningSign), N(), A(), A(), J(), J()});
    Gaps(t[0], 19);
    for (QueueElement e : {N(), N(), N(&kCanyonPassed), N(), A()}) t[0].push_back(e);
    // EnergyFieldCanyon: the same with an energy field launching over 15 columns.
    t[1] = Build({A(), A(), N(), N(&kWarningSign), N(), A(), A(), N(), N(&kEnergyField)});
    Gaps(t[1], 15);
    for (QueueElement e : {N(), N(), N(&kCanyonPassed), N(), A()}) t[1].push_back(e);
    // Portal: an entry portal, 13 columns of nothing, the exit.
    t[2] = Build({A(), A(), N(), N(&kWarningSign), N(), A(), A(), N(), N(&kPortalIn), N()});
    Gaps(t[2], 13);
    for (QueueElement e : {N(), N(&kPortalOut), N(), A(), A(), N(), N(), N(), A()}) t[2].push_back(e);
    return t;
  }();
  return templates;
}

void LevelPreset::GetLocationQueue(Location location, float locationHeight,
                                   std::vector<QueueElement>& queue) {
  int index = location == Location::JumpCanyon          ? 0
              : location == Location::EnergyFieldCanyon ? 1
                                                        : 2;
  const std::vector<QueueElement>& source = locationsSpawnQueues()[size_t(index)];
  queue.clear();
  for (const QueueElement& e : source) {
    QueueElement copy = e;
    copy.platformHeight = e.platformHeight + locationHeight;
    copy.isComboPlatform = e.platformID == int(PlatformType::Jump);
    queue.push_back(copy);
  }
}

void LevelPreset::GetLocationSpawnQueue(int locationID, float platformHeight,
                                        std::vector<QueueElement>& queue) const {
  Location location = locationID >= 0 && locationID < int(locationsSpawnSettings.size())
                          ? locationsSpawnSettings[size_t(locationID)]
                          : Location::None;
  GetLocationQueue(location, platformHeight, queue);
}
