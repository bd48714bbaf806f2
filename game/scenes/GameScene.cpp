/*
 * Builds the run's scene in code: sky, shared materials, pools, level, ball, camera, store, pages
 * and run controller. BuildGameScene is the way in; it creates the objects from top to bottom and
 * wires later ones to earlier ones by pointer, so moving a block can break the lines that use its
 * results. Templates are registered first because the pools look them up by name, and the tuning
 * is read before the gravity, ball and revive values taken from it. The JSON loaders hand back
 * filled data or end start-up with the reader's error.
 */
#include "game/scenes/GameScene.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/PoolManager.h"
#include "game/framework/PoolSettings.h"
#include "game/framework/SimpleOutline.h"
#include "game/level/ColorsController.h"
#include "game/level/ColorsPreset.h"
#include "game/level/LevelTemplates.h"
#include "game/level/ParticleSetuper.h"
#include "game/level/SpawnController.h"
#include "game/level/TemplateParts.h"
#include "game/run/CameraController.h"
#include "game/run/CameraShake.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/FloatingText.h"
#include "game/run/GameController.h"
#include "game/run/HitEffectController.h"
#include "game/run/ItemTemplates.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/PlayerController.h"
#include "game/run/PowerUpVisualiser.h"
#include "game/run/ReferenceController.h"
#include "game/run/RunFeedback.h"
#include "game/run/ScorePointer.h"
#include "game/run/SkinBehaviour.h"
#include "game/scenes/SoundSet.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/GameTuning.h"
#include "game/store/CurrenciesController.h"
#include "game/store/FloatingCloud.h"
#include "game/store/SkinLooks.h"
#include "game/store/StoreController.h"
#include "game/store/UIStorePage.h"
#include "game/store/StorePreview3D.h"
#include "game/store/UIInAppStore.h"
#include "game/ui/FirstRunHint.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettingPage.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

namespace game {

namespace {

// Shared by the landing burst, the head of the default trail and the appearing sparks, so the
// three stay matched when it changes.
const Color kBallColor = Color::FromRGBA8(255, 196, 64);

// The tuning asset, checked; a rejected value stops start-up with file, line and reason.
GameTuning LoadTuning() {
  GameTuning tune;
  const nlohmann::json& asset = Assets::RequireJson("tuning");
  JsonReader reader = Assets::ReaderFor("tuning");
  // FromJson fills tune in place and leaves the reason for a failure in the reader, so the reader
  // must be made for the same asset or the message would name the wrong file.
  if (!GameTuning::FromJson(asset, tune, reader)) Assets::Fatal(reader.error());
  return tune;
}

// The currency list, made anew for every scene (its currencies carry the scene's
// listeners); a rejected value stops start-up with file, line and reason.
std::shared_ptr<CurrenciesDatabase> LoadCurrencies() {
  // allocate_shared takes the database and its reference count from the recycling allocator
  // together, so loading the scene again can reuse the storage.
  auto database = std::allocate_shared<CurrenciesDatabase>(RecyclingAllocator<CurrenciesDatabase>());  // recycled
  const nlohmann::json& asset = Assets::RequireJson("currencies");
  JsonReader reader = Assets::ReaderFor("currencies");
  if (!CurrenciesDatabase::FromJson(asset, *database, reader)) Assets::Fatal(reader.error());
  return database;
}

// The store's tabs and products, read anew for every scene (the products attach the
// current save's objects); a rejected value stops start-up with file, line and reason.
std::shared_ptr<StoreDatabase> LoadStoreDatabase() {
  auto database = std::allocate_shared<StoreDatabase>(RecyclingAllocator<StoreDatabase>());  // recycled
  const nlohmann::json& asset = Assets::RequireJson("store_database");
  JsonReader reader = Assets::ReaderFor("store_database");
  if (!StoreDatabase::FromJson(asset, *database, reader)) Assets::Fatal(reader.error());
  return database;
}

// Makes a gradient material from two colours and derives two more tints, a darker and a brighter
// one, from the high colour, so a caller picks just the pair.
std::shared_ptr<Material> PlatformMaterial(Color high, Color low, const char* name) {
  auto m = Material::Create(Shader::Find("Pogo/PlatformGradient"), name);
  m->SetColor("_ColorHigh", high);
  m->SetColor("_ColorLow", low);
  // Blue keeps 80% where red and green keep 75%, so the darker tint leans slightly towards blue.
  m->SetColor("_ColorX", Color(high.r * 0.75f, high.g * 0.75f, high.b * 0.8f, 1));
  // A quarter brighter, capped at 1 per channel. For the normal platform's (96, 132, 255), green
  // goes from about 0.52 to 0.65, while blue is already full and stays at 1.
  m->SetColor("_ColorY", Color(std::min(1.0f, high.r * 1.25f), std::min(1.0f, high.g * 1.25f),
                               std::min(1.0f, high.b * 1.25f), 1));
  m->SetFloat("_yPosLow", -8);
  m->SetFloat("_yPosHigh", 0.5f);
  m->SetFloat("_GradientStrength", 1);
  m->SetFloat("_EmissiveStrengh", 0.1f);
  return m;
}

// A short burst of round sparks: the landing effect and the pick-up effects.
ParticleSystem* AddBurst(GameObject* go, Color color, int count, float speed, float size) {
  // Looping is off and the steady rate is zero, so one play gives a single puff of count sparks at
  // time 0. The longest lifetime equals the 0.5 s duration, so the last spark fades as the system
  // ends.
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.loop = false;
  // Off so that building the scene sets nothing off; a caller that wants sparks on activation
  // turns it back on, as the appearing effect does.
  ps->main.playOnAwake = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = {0.25f, 0.5f};
  ps->main.startSpeed = {speed * 0.5f, speed};
  ps->main.startSize = {size * 0.6f, size};
  ps->main.startColor = color;
  ps->main.gravityModifier = 0.6f;
  // Twice the burst, so a second play while the first sparks are still fading has room: 14 sparks
  // give a limit of 28.
  ps->main.maxParticles = count * 2;
  ps->emission.rateOverTime = 0;
  ps->emission.SetBursts({ParticleBurst{0, count, 1, 0.01f, 1}});
  ps->shape.shapeType = ParticleShapeType::Circle;
  ps->shape.radius = 0.2f;
  ps->colorOverLifetime.enabled = true;
  // Both colour keys are the same; the alpha keys alone change, from 1 to 0, so sparks fade out
  // without shifting hue.
  ps->colorOverLifetime.color.SetKeys({{color, 0}, {color, 1}}, {{1, 0}, {0, 1}});
  return ps;
}

// The pick-up and break effects are the item templates' (RegisterItemTemplates).
void RegisterPoolTemplates() { RegisterScorePointerTemplate(); }

}  // namespace

// The flag makes this run once per process, however many scenes are built. It is set before the
// registering starts, so a nested call would return at once.
void RegisterGameTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPoolTemplates();
  RegisterSkinLookTemplates();
  RegisterItemTemplates();
  RegisterLevelTemplates();  // after the items: their templates are kept
  RegisterStorePreviewTemplates();
}

// RegisterGameTemplates and EnsureGameAudio return early when their work is already done; the
// scene objects below are created anew at each call.
void BuildGameScene() {
  RegisterGameTemplates();
  const GameTuning tune = LoadTuning();
  // TapPlanner reads gravity back from Physics2D, so the planning bots follow the tuned value too.
  Physics2D::SetGravity({0, tune.gravity});
  // With no holder passed, this does nothing if audio is already running; otherwise it makes its
  // own persistent object with the tween engine and the listener.
  EnsureGameAudio();

  // Sky and fog.
  RenderSettings& rs = RenderSettings::Get();
  rs.fog = true;
  rs.fogColor = Color::FromRGBA8(38, 52, 92);
  rs.fogStartDistance = 12;
  rs.fogEndDistance = 45;

  // Shared references.
  GameObject* refs = GameObject::Create("ReferenceController");
  auto* reference = refs->AddComponent<ReferenceController>();
  reference->normalPlatformMaterial = PlatformMaterial(Color::FromRGBA8(96, 132, 255), Color::FromRGBA8(20, 24, 60), "Platform");
  reference->comboPlatformMaterial = PlatformMaterial(Color::FromRGBA8(255, 120, 200), Color::FromRGBA8(40, 16, 50), "ComboPlatform");
  reference->invisiblePlatformMaterial = Material::Create(Shader::Find("Pogo/InvisibleRim"), "InvisiblePlatform");
  // The looks the colour presets recolour (the colour controller writes their colours).
  reference->backgroundPlatformMaterial = PlatformMaterial(Color::FromRGBA8(62, 76, 134), Color::FromRGBA8(32, 42, 82), "BackgroundPlatform");
  reference->jumpPlatformMaterial = PlatformMaterial(Color::FromRGBA8(110, 230, 140), Color::FromRGBA8(16, 50, 30), "JumpPlatform");
  reference->spikedPlatformMaterial = Unlit(Color::FromRGBA8(255, 84, 104), "Spikes");
  reference->powerUpsMaterial = Unlit(Color::FromRGBA8(124, 242, 255), "PowerUps");
  auto mixer = std::allocate_shared<AudioMixer>(RecyclingAllocator<AudioMixer>(), "MusicMixer");  // recycled
  // The cutoff is reached by this string, so the name has to stay the same wherever the parameter
  // is set.
  mixer->ExposeParameter("lowpassParam", mixer->master(), MixerControl::LowpassCutoff);
  reference->musicEffectsMixer = mixer;

  GameObject* hitEffect = GameObject::Create("DefaultHitEffect");
  // With speed 3.5 and size 0.18, sparks leave at 1.75 to 3.5 units a second and measure 0.108 to
  // 0.18.
  reference->defaultHitEffect = AddBurst(hitEffect, kBallColor, 14, 3.5f, 0.18f);

  GameObject* trail = GameObject::Create("DefaultTrail");
  auto* trailRenderer = trail->AddComponent<TrailRenderer>();
  trailRenderer->time = 0.35f;
  trailRenderer->widthMultiplier = 0.45f;
  // The first list holds colours and the second alphas: the trail runs from the ball's colour at
  // 0.8 opacity to orange at zero.
  trailRenderer->colorGradient.SetKeys({{kBallColor, 0}, {Color::FromRGBA8(255, 120, 60), 1}}, {{0.8f, 0}, {0, 1}});
  trail->AddComponent<ParticleSetuper>();
  reference->defaultTrailObject = trail;

  // Pools.
  GameObject* poolsObj = GameObject::Create("PoolManager");
  auto* pools = poolsObj->AddComponent<PoolManager>();
  // Each string is both the pool's name and its template's key, so it must match the name the
  // template was registered under.
  for (const char* name : {"ScorePointer", "PowerUpsPickUp", "SpikesBreakParticle"}) {
    PoolSettings settings;
    settings.name = name;
    settings.type = PoolType::Single;
    settings.singlePoolPrefab = Templates::Get(name);
    settings.size = 2;
    settings.autoSizeIncrement = true;
    pools->poolsList.push_back(std::make_unique<Pool>(settings));
  }

  // The level.
  GameObject* levelObj = GameObject::Create("Level");
  auto* spawn = levelObj->AddComponent<SpawnController>();
  auto* colors = GameObject::Create("ColorsController")->AddComponent<ColorsController>();
  // These are the same material objects the reference controller holds, so recolouring one here
  // also changes what is drawn through the reference. The combo material is not handed over.
  colors->backgroundPlatformMaterial = reference->backgroundPlatformMaterial;
  colors->platfromMaterial = reference->normalPlatformMaterial;
  colors->jumpPlatformMaterial = reference->jumpPlatformMaterial;
  colors->spikedPlatformMaterial = reference->spikedPlatformMaterial;
  colors->powerUpsMaterial = reference->powerUpsMaterial;
  colors->invisiblePlatformMaterial = reference->invisiblePlatformMaterial;
  colors->spawnController = spawn;
  colors->UsePresets(ColorsPresets::Get());

  // The ball.
  GameObject* ball = GameObject::Create("Player");
  ball->tag = PhysicsHelper::TagPlayer;
  ball->layer = PhysicsHelper::LayerPlayer();
  ball->transform()->SetPosition({0, 2.0f, 0});
  auto* body = ball->AddComponent<Rigidbody2D>();
  body->SetMass(1);
  body->SetDrag(tune.ballLinearDrag);
  body->SetAngularDrag(tune.ballAngularDrag);
  // The body moves in fixed physics steps; interpolation draws it between them, so motion stays
  // smooth when frames and steps don't line up.
  body->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
  // Sweeps the ball along its path so a fast slam can't skip a contact between steps. At a tap
  // force of 15 and a 0.02 s step it falls 0.3 units per step, and 0.45 with the 1.5 factor after
  // a jump pad.
  body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  auto* circle = ball->AddComponent<CircleCollider2D>();
  // TapPlanner's kRadius and the outline below are fixed at 0.5, so another tuned radius changes
  // the collider without moving them.
  circle->SetRadius(tune.ballRadius);
  PhysicsMaterial2D ballMaterial;
  ballMaterial.friction = tune.ballFriction;
  ballMaterial.bounciness = tune.ballBounciness;
  circle->SetSharedMaterial(ballMaterial);
  GameObject* skinHolder = GameObject::Create("SkinHolder", ball->transform());
  SimpleOutline::Attach(skinHolder->transform(), 0.5f);  // the skins draw a ball of radius 0.5
  auto* player = ball->AddComponent<PlayerController>();
  player->rigidbodyRef = body;
  player->skinHolder = skinHolder->transform();
  player->spawnController = spawn;
  // TapPlanner::Snapshot copies these forces from the live controller, so tuning them also retunes
  // the bots' flight model.
  player->platformHitForce = tune.platformHitForce;
  player->jumpPlatfromForce = tune.jumpPlatfromForce;
  player->tapForceY = tune.tapForceY;
  player->minJumpDelay = tune.minJumpDelay;
  // Its own object: playing the effect moves the controller to the landing point.
  player->hitEffectController = GameObject::Create("HitEffect")->AddComponent<HitEffectController>();
  player->comboPlatformHihlightMaterial = Material::Create(Shader::Find("Pogo/AdditiveTint"), "ComboHighlight");
  GameObject* appearing = GameObject::Create("PlayerAppearing");
  auto* sparks = AddBurst(appearing, kBallColor, 24, 2.5f, 0.2f);
  sparks->main.playOnAwake = true;
  player->playerApperingParticle = appearing;
  player->playerAppearAbsopsionSparcsParticle = sparks;
  // Kept inactive until the ball appears; with playOnAwake set above, activating the object is
  // what starts the sparks.
  appearing->SetActive(false);

  GameObject* visuals = GameObject::Create("PowerUpVisualiser");
  player->powerUpVisualiser = visuals->AddComponent<PowerUpVisualiser>();
  player->comboVisualiser = GameObject::Create("ComboVisualizer")->AddComponent<ComboVisualizer>();
  ComboTexts comboTexts = BuildComboTexts();
  player->comboText1 = comboTexts.countText1;
  player->comboText2 = comboTexts.countText2;
  player->newComboStateText = comboTexts.stateText;

  // The camera rig: the controller moves the rig, the shake moves the camera inside it.
  GameObject* rig = GameObject::Create("CameraRig");
  auto* cameraController = rig->AddComponent<CameraController>();
  GameObject* camObj = GameObject::Create("Main Camera", rig->transform());
  camObj->tag = "MainCamera";
  auto* camera = camObj->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 200;
  // Matches the fog, so distant objects blend into the background. Fog ends at 45, well inside the
  // far plane of 200, which hides the clipping.
  camera->backgroundColor = rs.fogColor;
  // Clears the preview layer's bit and leaves the rest of the mask as it was, keeping the store's
  // model out of the run's view.
  camera->cullingMask &= ~RenderLayers::Bit(StorePreview3D::PreviewLayer());  // the store's turntable
  cameraController->cameraRef = camera;
  cameraController->target = ball->transform();
  cameraController->cameraShake = camObj->AddComponent<CameraShake>();
  // Must follow the line above, because it copies the shake pointer.
  RunFeedback::Build(skinHolder->transform())->cameraShake = cameraController->cameraShake;
  SetUpLevel(spawn, pools, cameraController);  // level pools, settings, spawn origin and recycler
  SetUpRunItems(player, pools, reference);  // item pools and the ball's power-up and combo visuals
  JsonReader cameraReader = Assets::ReaderFor("camera");
  if (!cameraController->LoadSettings(Assets::RequireJson("camera"), cameraReader))
    Assets::Fatal(cameraReader.error());
  // Set here, apart from the other colour references, because the camera did not exist when the
  // colour controller was made.
  colors->cameraRef = camera;

  // Store and currencies.
  GameObject* storeObj = GameObject::Create("Store");
  auto* store = storeObj->AddComponent<StoreController>();
  store->database = LoadStoreDatabase();
  auto* currencies = storeObj->AddComponent<CurrenciesController>();
  currencies->currenciesDatabase = LoadCurrencies();

  // Pages.
  GameObject* uiRoot = GameObject::Create("UI");
  auto* ui = uiRoot->AddComponent<UIController>();
  UIGameOver* gameOverPage = UIGameOver::Build();
  gameOverPage->reviveWaitTime = tune.reviveWaitTime;
  // The list type is spelled out because the Build functions return different page types. Braced
  // elements are evaluated left to right, so the pages are built in the order written.
  for (UIPage* page : std::initializer_list<UIPage*>{UIGame::Build(), UIMainMenu::Build(), gameOverPage,
                                                          UIStorePage::Build(), UISystemPopup::Build()})
    ui->pages.emplace_back(page);
  ui->pages.emplace_back(UIInAppStore::Build());  // the energy shop, from the menu's no-energy prompt
  // These hooks are static and outlive the scene. They capture nothing, so a hook left from an
  // earlier scene holds no pointer into it.
  UIMainMenu::openEnergyShop = [] { UIController::ShowPage<UIInAppStore>(); };
  UIMainMenu::openSettings = &UISettingPage::Open;  // built over the menu when first opened
  UIMainMenu::openSkinStore = &StoreController::OpenStore;
  ui->currencyCloud = uiRoot->AddComponent<FloatingCloud>();
  UIController::currencyCloudInitialise = [](FloatingCloud* cloud) { cloud->Initialise(); };
  UIController::currencyCloudClear = &FloatingCloud::Clear;
  FirstRunHint::Build();

  // The run controller.
  GameObject* gcObj = GameObject::Create("GameController");
  auto* gc = gcObj->AddComponent<GameController>();
  gc->uiController = ui;
  gc->spawnController = spawn;
  gc->playerController = player;
  gc->currenciesController = currencies;
  gc->minDistanceForRevive = tune.minDistanceForRevive;
  // The ball and the run controller point at each other, so this half of the link has to wait
  // until the controller exists.
  player->gameController = gc;
}

}  // namespace game
