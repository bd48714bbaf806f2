#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
// The open fonts and this cache's own reference on the font renderer (TTF_Init counts
// references), both given back when the cache is emptied or the process exits, so no font
// outlives the renderer and none is left behind at exit.
struct OpenFonts {
  struct Open {
    TTF_Font* font = nullptr;  // null when the file could not be opened
    int pixelSize = 0;         // the size the font is set to
  };
  std::map<std::string, Open, std::less<>> fonts;
  bool ttfReady = false;
  ~OpenFonts() { Close(); }
  void Close() {
    for (auto& [file, open] : fonts)
      if (open.font) TTF_CloseFont(open.font);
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
  OpenFonts& open = Open();
  auto& fonts = open.fonts;
  auto it = fonts.find(file);
  if (it == fonts.end()) {
    if (!open.ttfReady && TTF_Init() == 0) open.ttfReady = true;
    if (!open.ttfReady) {
      Log::Error(std::string("[Render] could not start the font renderer: ") + TTF_GetError());
      fonts[file] = {};
      return nullptr;
    }
    const std::string path = Paths::assetsPath() + "fonts/" + file;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
      static std::set<std::string> reported;
      if (reported.insert(file).second)
        Log::Error("[Render] could not open font " + path + ": " + TTF_GetError());
    }
    it = fonts.emplace(file, OpenFonts::Open{font, pixelSize}).first;
  }
  // One open font per file, switched to the size asked for: each open font holds its own
  // copy of the file's tables.
  OpenFonts::Open& f = it->second;
  if (f.font && f.pixelSize != pixelSize && TTF_SetFontSize(f.font, pixelSize) == 0)
    f.pixelSize = pixelSize;
  return f.font;
}

void FontCache::CloseAll() { Open().Close(); }

}  // namespace engine
