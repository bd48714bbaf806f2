// BannerClearance: keeps a page clear of a banner ad. It sits on a holder that spans the
// page's canvas and carries the page's widgets. While the banner provider shows a banner
// at the bottom edge (or the top), the holder is scaled down evenly and moved into the
// band of the canvas the banner leaves free (only as far as the page's controls need), so
// every control stays whole and a tap on it reaches it rather than the ad; with no banner
// the holder is the whole canvas again. The page keeps its look (only its size changes),
// and the holder's pivot names the column that keeps its place across the screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class BannerClearance : public engine::Component {
 public:
  /// Canvas units kept free between the page and the banner.
  float margin = 8;
  /// How far below (above) the canvas centre the page's lowest (highest) control reaches,
  /// in canvas units; negative: to the canvas edge. A tall screen may already leave the
  /// banner's room free, and the page is then left as it is.
  float reachBelowCentre = -1, reachAboveCentre = -1;

  /// Makes a holder named "Content" spanning `canvasRoot`, with its pivot at (pivotX, 0.5),
  /// and this component on it; the page builds its widgets under the returned transform.
  static BannerClearance* Wrap(engine::Transform* canvasRoot, float pivotX = 0.5f);

  /// Recomputes the holder's scale and place from the banner shown now (the component does
  /// so every frame, after the pages' updates).
  void Refresh();

  /// Canvas units taken by the banner at the bottom and at the top (with the margin).
  float bottomInset() const { return bottom_; }
  float topInset() const { return top_; }
  /// The holder's scale now (1 with no banner).
  float scale() const { return scale_; }

  void LateUpdate() override;

 private:
  float bottom_ = 0, top_ = 0, scale_ = 1, shift_ = 0;
};
