// FontCache: SDL2_ttf fonts opened once per file from <assets>/fonts/ and switched to the
// pixel size each use asks for.
#pragma once

#include <string>

struct _TTF_Font;

namespace engine {

class FontCache {
 public:
  /// The font file `file` in the assets' fonts folder at `pixelSize`; null (and one logged
  /// error per file) when it can't be opened. Every size shares one open font, so the size
  /// holds until the next call: use the font before asking for another.
  static _TTF_Font* Get(const std::string& file, int pixelSize);
  /// Closes every font (tests, shut-down).
  static void CloseAll();
};

}  // namespace engine
