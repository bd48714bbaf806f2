#include "game/shell/SaveController.h"

void SaveController::InitClear() {
  globalSave = std::make_unique<GlobalSave>();
  isSaveLoaded = true;
  engine::Log::Info("[Save Controller]: Created clear save!");
}

void SaveController::InitSave(std::unique_ptr<GlobalSave> save) {
  globalSave = save ? std::move(save) : std::make_unique<GlobalSave>();
  isSaveLoaded = true;
  engine::Log::Info("[Save Controller]: Created clear save!");
}

void SaveController::Reset() {
  globalSave.reset();
  isSaveLoaded = false;
  isSaveRequired = false;
}
