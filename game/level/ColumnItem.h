// SpecialSpawnItem: something placed on a level column besides the platform itself: a
// power-up, a warning sign, a portal, a level border, a mob, or the group a moving
// platform belongs to.
//
// Columns hold items by pointer and compare them by address: the platforms of one moving
// group share one item, and so do the columns copied from one stretch of a location.
#pragma once

#include "engine/core/Math.h"
#include "game/run/RunTypes.h"

struct ColorsPreset;

class SpecialSpawnItem {
 public:
  enum class Type : int { None = 0, Object = 1, Mob = 2, Moving = 3 };

  explicit SpecialSpawnItem(Type type = Type::None) : type(type) {}
  virtual ~SpecialSpawnItem() = default;

  Type type;
};

/// An object placed at an offset from the column's anchor point.
class ObjectSpawnSettings : public SpecialSpawnItem {
 public:
  enum class ObjectType : int {
    PowerUp = 0,
    WarningSign = 1,
    PortalIn = 2,
    PortalOut = 3,
    PowerUpDisabler = 4,
    CanyonPassedTrigger = 5,
    RelaxLocationEnteranceParticle = 6,
    RelaxLocationBottomCollider = 7,
    LevelBorder = 8,
  };

  ObjectSpawnSettings(ObjectType type, engine::Vector3 additionalPosition)
      : SpecialSpawnItem(Type::Object), additionalPosition(additionalPosition), objectType(type) {}

  engine::Vector3 additionalPosition;
  ObjectType objectType;
};

/// A power-up of one kind.
class PowerUpSpawnSettings : public ObjectSpawnSettings {
 public:
  PowerUpSpawnSettings(PowerUpType type, engine::Vector3 additionaPosition)
      : ObjectSpawnSettings(ObjectType::PowerUp, additionaPosition), powerUpType(type) {}

  PowerUpType powerUpType;
};

/// The border where a new level starts; carries the colour preset that level prefers
/// (none: the colour rotation picks one).
class LevelBorderSpawnSettings : public ObjectSpawnSettings {
 public:
  LevelBorderSpawnSettings(const ColorsPreset* preferedPreset, engine::Vector3 additionaPosition)
      : ObjectSpawnSettings(ObjectType::LevelBorder, additionaPosition),
        preferedPreset(preferedPreset) {}

  const ColorsPreset* preferedPreset;
};

/// A mob that patrols the mob platforms of its group.
class MobSpawnSettings : public SpecialSpawnItem {
 public:
  explicit MobSpawnSettings(int groundPlatformsAmount = 0)
      : SpecialSpawnItem(Type::Mob), groundPlatformsAmount(groundPlatformsAmount) {}

  int groundPlatformsAmount;
};

/// One moving group: its platforms travel together over movingSpaceLength free columns.
/// Shared by every platform of the group; `inited` is set once the first one is placed.
class MovingPlatformSpawnSettings : public SpecialSpawnItem {
 public:
  MovingPlatformSpawnSettings(int platformsAmount = 0, int movingSpaceLength = 0)
      : SpecialSpawnItem(Type::Moving),
        platformsAmount(platformsAmount),
        movingSpaceLength(movingSpaceLength) {}

  bool inited = false;
  int platformsAmount;
  int movingSpaceLength;
};
