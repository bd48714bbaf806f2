// RawImage: one quad of a texture.
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

// Emits one quad over the local rectangle, tinted by the draw colour times the context's alpha; a
// missing transform or texture, or no opacity, emits nothing.
void RawImage::Populate(UIDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || !texture) return;
  Color c = drawColor();
  c.a *= ctx.alpha;
  if (c.a <= 0.0f) return;
  ctx.Quad(texture.get(), rt->rect(), uvRect, c);
}

}  // namespace engine
