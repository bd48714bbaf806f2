/*
 * Defines the shared gap column and a hash built from the fields Equals compares.
 */
#include "game/level/QueueElement.h"

#include <functional>

const QueueElement QueueElement::Air{PlatformType::Shield, 0.0f};

size_t QueueElement::GetHashCode() const {
  return std::hash<int>{}(platformID) ^ std::hash<float>{}(platformHeight) ^
         std::hash<const void*>{}(specialSpawnItem);
}
