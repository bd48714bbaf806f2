#include "game/run/CameraShake.h"

void CameraShake::ShakeOnce(float, float, float, float, bool, float) { ++shakesStarted; }
