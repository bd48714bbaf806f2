// Kinds of platform column the level is made of.
#pragma once

enum class PlatformType : int {
  Normal = 0,
  Jump = 1,
  Spiked = 2,
  Mob = 3,
  Moving = 4,
  Shield = 5,
  Invisible = 6,
  Background = 7,
};
