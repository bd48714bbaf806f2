#include "game/run/ScorePointer.h"

#include "engine/core/Transform.h"

void ScorePointer::Initialize(const std::string& t, float x) {
  text = t;
  passed = false;
  engine::Vector3 p = transform()->position();
  transform()->SetPosition({x, p.y, p.z});
}

void ScorePointer::RunPassedAnimation() { passed = true; }
