// Location: a hand-made section a level may insert between its ordinary platform groups.
#pragma once

enum class Location : int {
  JumpCanyon = 0,
  EnergyFieldCanyon = 1,
  Portal = 2,
  None = 3,
};
