#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
// The open fonts and this cache's own reference on the font renderer (TTF_Init counts
// references), both given back when the cache is emptied or the process exits, so no font
// outlives the renderer and none is left behind at exit.
struct OpenFonts {
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  bool ttfReady = false;
  ~OpenFonts() { Close(); }
  void Close() {
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    fonts.clear();
    if (ttfReady) TTF_Quit();
    ttfReady = false;
  }
};
OpenFonts& Open() {
  static OpenFonts open;
  return open;
}
}  // namespace

TTF_Font* FontCache::Get(const std::string& file, int pixelSize) {
  auto key = std::make_pair(file, pixelSize);
  OpenFonts& open = Open();
  auto& fonts = open.fonts;
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  if (!open.ttfReady && TTF_Init() == 0) open.ttfReady = true;
  if (!open.ttfReady) {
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

void FontCache::CloseAll() { Open().Close(); }

}  // namespace engine
