// CanvasTemplate: the root every overlay template starts from (the ads placeholder, the
// consent panel, the message panel): a screen canvas of its own at a sorting order,
// parented where the copy is made, with the controller that drives it.
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFactory.h"

/// A root canvas `name` drawn at `sortingOrder`, under `parent` when there is one
/// (keeping its own layout), carrying a new `Controller`; returns the controller.
template <class Controller>
Controller* NewCanvasTemplate(std::string_view name, int sortingOrder, engine::Transform* parent) {
  engine::Canvas* canvas = engine::UIFactory::CreateCanvas(name, sortingOrder);
  engine::GameObject* root = canvas->gameObject();
  if (parent) root->transform()->SetParent(parent, false);
  return root->AddComponent<Controller>();
}
