#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
std::map<std::pair<std::string, int>, TTF_Font*>& Fonts() {
  static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  return fonts;
}
}  // namespace

TTF_Font* FontCache::Get(const std::string& file, int pixelSize) {
  auto key = std::make_pair(file, pixelSize);
  auto& fonts = Fonts();
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("[Render] could not start the font renderer: ") + TTF_GetError());
    fonts[key] = nullptr;
    return nullptr;
  }
  const std::string path = Paths::assetsPath() + "fonts/" + file;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    static std::set<std::string> reported;
    if (reported.insert(file).second)
      Log::Error("[Render] could not open font " + path + ": " + TTF_GetError());
  }
  fonts[key] = font;
  return font;
}

void FontCache::CloseAll() {
  for (auto& [key, font] : Fonts())
    if (font) TTF_CloseFont(font);
  Fonts().clear();
}

}  // namespace engine
