// FontCache: SDL2_ttf fonts opened once per (file, pixel size) from <assets>/fonts/.
#pragma once

#include <string>

struct _TTF_Font;

namespace engine {

class FontCache {
 public:
  /// The font file `file` in the assets' fonts folder at `pixelSize`; null (and one logged
  /// error per file) when it can't be opened.
  static _TTF_Font* Get(const std::string& file, int pixelSize);
  /// Closes every font (tests, shut-down).
  static void CloseAll();
};

}  // namespace engine
