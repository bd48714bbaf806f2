// TextMesh: rasterising the label and its world-space quad.
#include "engine/render/TextMesh.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/render/FontCache.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"

namespace engine {

// Registers labels with the render world and turns their text into a tinted, textured quad.
// PrepareRaster draws the glyphs into a texture only when text, font or pixel size changed, then
// refreshes the world size and colour on each successful call. anchorOffset scales by that world
// size, so it is meaningful only after PrepareRaster has returned true.
TextMesh::TextMesh() = default;
TextMesh::~TextMesh() = default;

void TextMesh::OnEnable() { RenderWorld::Get().Add(this); }

void TextMesh::OnDisable() {
  if (Runtime* rt = Runtime::Current())
    if (auto* w = rt->FindService<RenderWorld>()) w->Remove(this);
}

// For LowerRight (8) col and row are both 2, so a 4 x 1 label gets (-2, 0.5): the quad's centre
// moves left and up until its lower right corner sits on the origin.
Vector2 TextMesh::anchorOffset() const {
  const int a = int(anchor);
  const int col = a % 3, row = a / 3;  // col 0 left, 1 centre, 2 right; row 0 upper
  const float x = col == 0 ? 0.5f : (col == 1 ? 0.0f : -0.5f);
  const float y = row == 0 ? -0.5f : (row == 1 ? 0.0f : 0.5f);
  return {x * worldSize_.x, y * worldSize_.y};
}

bool TextMesh::PrepareRaster() {
  const int size = std::clamp(fontSize, 4, 512);
  // The inputs are recorded before any work, so a failed raster is remembered too: the same inputs
  // then return false below without trying the font again.
  if (text != rasterText_ || font != rasterFont_ || size != rasterSize_) {
    rasterText_ = text;
    rasterFont_ = font;
    rasterSize_ = size;
    rasterOk_ = false;
    if (text.empty()) return false;
    TTF_Font* f = FontCache::Get(font.empty() ? std::string(kDefaultFont) : font.str(), size);
    if (!f) return false;
    // Glyphs are drawn white so that the material colour alone tints them; wrap width 0 breaks
    // lines only at newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!s) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    if (!texture_) texture_ = Texture::Create(rgba->w, rgba->h);
    texture_->Resize(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    texture_->Update(0, 0, rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch);
    SDL_UnlockSurface(rgba);
    const int lineSkip = std::max(1, TTF_FontLineSkip(f));
    // With characterSize 2, a 300 x 100 pixel raster and a line skip of 50, the height is 2 * 100
    // / 50 = 4 and the width 4 * 3 = 12.
    worldSize_ = {characterSize * float(rgba->h) / float(lineSkip) * float(rgba->w) / float(rgba->h),
                  characterSize * float(rgba->h) / float(lineSkip)};
    SDL_FreeSurface(rgba);
    if (!material_) material_ = Material::Create(Shader::UnlitTexture(), "Text");
    material_->SetTexture("_MainTex", texture_);
    rasterOk_ = true;
    rasterLines_ = float(worldSize_.y) / std::max(1e-6f, characterSize);
    rasterAspect_ = worldSize_.y > 0 ? worldSize_.x / worldSize_.y : 1.0f;
  }
  if (!rasterOk_) return false;
  // Size and colour may change every frame without a new raster.
  worldSize_ = {characterSize * rasterLines_ * rasterAspect_, characterSize * rasterLines_};
  material_->SetMainColor(color);
  return true;
}

}  // namespace engine
