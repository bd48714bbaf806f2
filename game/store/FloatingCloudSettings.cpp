// FloatingCloudSettings: element templates from a template or from a sprite.
#include "game/store/FloatingCloudSettings.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

FloatingCloudSettings::FloatingCloudSettings(std::string n, engine::Template p)
    : name(std::move(n)), prefab(std::move(p)) {}

FloatingCloudSettings::FloatingCloudSettings(std::string n, const engine::Sprite& s, engine::Vector2 elementSize)
    : name(std::move(n)), sprite(s) {
  // The element: an image of the sprite, its rectangle elementSize, catching no touches.
  prefab.name = "FloatingCloudElement_";  // appended in place: no temporary text per scene
  prefab.name.append(name);
  prefab.build = [s, elementSize, objectName = prefab.name](engine::Transform* parent) {
    engine::GameObject* go = engine::UIFactory::CreateObject(objectName, parent);
    engine::RectOf(go)->SetSizeDelta(elementSize);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = s;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return go;
  };
}
