// TemplateParts: the small building blocks the level's, the items' and the scene's
// templates share: a flat-colour material, an additive glow material, a mesh part under a
// parent and a trigger box.
#pragma once

#include <memory>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace game {

/// A flat, unlit material of one colour.
std::shared_ptr<engine::Material> Unlit(engine::Color c, const char* name);

/// Additive glow: rgb x alpha added to what is behind; with fadeUp it dims toward the top.
std::shared_ptr<engine::Material> Glow(engine::Color c, float alpha, bool fadeUp, const char* name);

/// A child object drawing `mesh` in `mat` at a local position, scale and (when not zero)
/// rotation in euler degrees.
engine::GameObject* Part(const char* name, engine::Transform* parent, const std::shared_ptr<engine::Mesh>& mesh,
                         const std::shared_ptr<engine::Material>& mat, engine::Vector3 localPos,
                         engine::Vector3 localScale, engine::Vector3 euler = {});

/// Adds a trigger box of `size` at `offset` to `go`.
void TriggerBox(engine::GameObject* go, engine::Vector2 size, engine::Vector2 offset);

}  // namespace game
