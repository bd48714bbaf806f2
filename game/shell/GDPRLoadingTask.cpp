/*
 * Puts the consent panel on screen as a loading step: it instantiates the ads layer's template,
 * hands it the links and tracking text, and passes itself along so the player's answer can
 * complete it.
 */
#include "game/shell/GDPRLoadingTask.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/shell/AdsData.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GDPRPanel.h"

using namespace engine;

void GDPRLoadingTask::Activate() {
  isActive = true;
  GameObject* copy = Instantiate(Templates::Get(AdsManager::GDPRPrefab()));
  if (!copy) {
    // Without a panel the question can't be asked; the flow must not wait for ever.
    Log::Error("[AdsManager]: GDPR prefab can't be null!");
    CompleteTask();
    return;
  }
  Transform* t = copy->transform();
  t->SetPosition({0, 0, 0});
  t->SetRotation(Quaternion::identity());
  t->SetLocalScale({1, 1, 1});
  GameObject::DontDestroyOnLoad(copy);
  gdprPanel = copy->GetComponent<GDPRPanel>();
  if (!gdprPanel) {
    Log::Error("[AdsManager]: GDPR prefab has no consent panel!");
    CompleteTask();
    return;
  }
  // Must come before Initialise, which reads trackingDescription to choose between the localized
  // sentence and a custom one.
  if (const AdsData* settings = AdsManager::Settings()) {
    gdprPanel->termsOfUseLink = settings->TermsOfUseLink();
    gdprPanel->privacyLink = settings->PrivacyLink();
    gdprPanel->trackingDescription = settings->TrackingDescription();
  }
  // The panel keeps only a weak reference, so the task must be owned by a shared_ptr that outlives
  // the question.
  gdprPanel->Initialise(shared_from_this());
}
