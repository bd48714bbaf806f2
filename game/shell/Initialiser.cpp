#include "game/shell/Initialiser.h"

engine::Routine Initialiser::AppVerify(std::string) { co_return; }
