// TextUtils: key lookup (the key itself until a language table is loaded).
#include "game/ui/TextUtils.h"

std::string TextUtils::GetLocalizeText(std::string_view key) { return std::string(key); }
