/*
 * Builds the ads provider object for a kind and, for the placeholder provider, the canvas it draws
 * on. Make hands ownership to the caller, and AttachDummyCanvas then takes that object to link a
 * canvas controller into it.
 */
#include "game/shell/AdsProviders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/shell/AdMobHandler.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/DummyHandler.h"

namespace AdsProviders {

std::unique_ptr<AdvertisingHandler> Make(AdvertisingModules kind) {
  switch (kind) {
    case AdvertisingModules::Dummy:
      return std::make_unique<DummyHandler>();
    case AdvertisingModules::AdMob:
      return std::make_unique<AdMobHandler>();
    default:
      return nullptr;
  }
}

bool AttachDummyCanvas(AdvertisingHandler& dummy, const std::string& templateName, BannerPosition position) {
  auto* handler = dynamic_cast<DummyHandler*>(&dummy);
  // The cast refuses other providers before anything is instantiated, so this failure leaves no
  // copy behind.
  if (!handler || templateName.empty() || !engine::Templates::Has(templateName)) return false;
  engine::GameObject* copy = engine::Instantiate(engine::Templates::Get(templateName));
  if (!copy) return false;
  engine::Transform* t = copy->transform();
  t->SetPosition({0, 0, 0});
  t->SetRotation(engine::Quaternion::identity());
  t->SetLocalScale({1, 1, 1});
  engine::GameObject::DontDestroyOnLoad(copy);
  AdsDummyController* controller = copy->GetComponent<AdsDummyController>();
  // The copy is already marked to outlive scene changes, so it must be destroyed here or it would
  // stay for good.
  if (!controller) {
    engine::GameObject::Destroy(copy);
    return false;
  }
  controller->Init(position);
  handler->dummyController = controller;
  return true;
}

}  // namespace AdsProviders
