// QueueElement: one one-unit column of the generated level: its platform kind, height,
// combo flag and the item riding on it. The gap column is `Air` (the Shield id at height
// 0): the spawn controller fills gaps with shield platforms, so a gap and a Shield column
// are the same thing.
#pragma once

#include <cstddef>

#include "game/level/PlatformType.h"
#include "game/level/ColumnItem.h"

struct QueueElement {
  int platformID = int(PlatformType::Shield);
  float platformHeight = 0;
  bool isComboPlatform = false;
  /// Not owned; compared by identity.
  SpecialSpawnItem* specialSpawnItem = nullptr;

  QueueElement() = default;
  /// Jump columns are always combo platforms, whatever isComboPlatform says.
  QueueElement(PlatformType platformType, float heigth, SpecialSpawnItem* specialSpawnItem = nullptr,
               bool isComboPlatform = false)
      : platformID(int(platformType)),
        platformHeight(heigth),
        isComboPlatform(isComboPlatform || platformType == PlatformType::Jump),
        specialSpawnItem(specialSpawnItem) {}

  /// The gap column.
  static const QueueElement Air;

  /// Same id, height and item (the combo flag is not compared).
  bool Equals(const QueueElement& other) const {
    return platformID == other.platformID && platformHeight == other.platformHeight &&
           specialSpawnItem == other.specialSpawnItem;
  }
  bool operator==(const QueueElement& other) const { return Equals(other); }
  bool operator!=(const QueueElement& other) const { return !Equals(other); }
  /// Exclusive-or of the hashes of id, height and item identity.
  size_t GetHashCode() const;
  /// Whether the spawn controller treats this column as a gap.
  bool IsGap() const { return platformID == int(PlatformType::Shield) || platformID == -1; }
};
