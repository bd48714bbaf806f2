// Zone: the kind of stretch the level is in. The endless flow never schedules a zone, so
// the current zone stays None; the platforms still ask for it (appearing columns).
#pragma once

enum class Zone : int {
  Jump = 0,
  LongDist = 1,
  Columns = 2,
  Spiked = 3,
  Mob = 4,
  Invis = 5,
  Appearing = 6,
  None = 7,
};
