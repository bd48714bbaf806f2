// UIPage: base of every screen of the game. Each page has its own canvas, switched on to
// show the page and off to hide it, and a touch router (GraphicRaycaster) that the page
// controller switches with it. Pages are made with the scene and never destroyed at run
// time; their objects stay active while hidden.
//
// Contract: PlayShowAnimation starts the page's entrance and calls
// UIController::OnPageOpened(this); PlayHideAnimation starts its exit and calls
// UIController::OnPageClosed(this) once the page may disappear (at once or when the exit
// animation ends).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

class UIPage : public engine::Component {
 public:
  bool isPageDisplayed = false;
  engine::Handle<engine::Canvas> canvas;
  engine::Handle<engine::GraphicRaycaster> graphicRaycaster;

  bool IsPageDisplayed() const { return isPageDisplayed; }
  // Named Get... so that, inside page classes, Canvas and GraphicRaycaster still name
  // the engine's types.
  engine::Canvas* GetCanvas() const { return canvas.Get(); }
  engine::GraphicRaycaster* GetGraphicRaycaster() const { return graphicRaycaster.Get(); }

  /// Sets the page up once, when the controller initialises its pages.
  virtual void Initialise() = 0;
  virtual void PlayShowAnimation() = 0;
  virtual void PlayHideAnimation() = 0;
  /// Hides the page at once, without animation.
  virtual void Unload();

  /// Fetches the canvas and touch router of the page's own object.
  void CacheComponents();
  /// Marks the page displayed and turns its canvas on.
  void EnableCanvas();
  /// Marks the page hidden, turns its canvas off and gives the HUD its input back.
  void DisableCanvas();

 protected:
  void SetCanvasEnabled(bool on);
};
