/*
 * Keeps the display settings as plain process-wide values behind static getters and setters. The
 * setters replace unusable sizes, dpi and frame rates as they store them, while aspect and
 * safeArea work out their fallbacks when read.
 */
#include "engine/render/Screen.h"

#include <SDL.h>

namespace engine {

namespace {
int gWidth = 1280;
int gHeight = 720;
float gDpi = 96.0f;
Rect gSafeArea{};
Screen::RefreshRate gRefresh{};
int gSleepTimeout = Screen::NeverSleep;
int gTargetFrameRate = -1;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }

float Screen::aspect() {
  return gWidth > 0 && gHeight > 0 ? float(gWidth) / float(gHeight) : 16.0f / 9.0f;
}

Rect Screen::safeArea() {
  if (gSafeArea.width > 0 && gSafeArea.height > 0) return gSafeArea;
  return {0, 0, float(gWidth), float(gHeight)};
}

float Screen::dpi() { return gDpi; }

void Screen::SetSize(int width, int height) {
  // Zero or negative sizes become 1, so SetSize(0, 720) yields an aspect of 1/720 and not the 16:9
  // fallback.
  gWidth = width > 0 ? width : 1;
  gHeight = height > 0 ? height : 1;
}

void Screen::SetDpi(float dpi) { gDpi = dpi > 0 ? dpi : 96.0f; }
void Screen::SetSafeArea(const Rect& area) { gSafeArea = area; }

Screen::RefreshRate Screen::refreshRate() { return gRefresh; }
void Screen::SetRefreshRate(RefreshRate rate) { gRefresh = rate; }

int Screen::sleepTimeout() { return gSleepTimeout; }
void Screen::SetSleepTimeout(int timeout) {
  gSleepTimeout = timeout;
  // Only a live video subsystem has a screen saver to talk to; headless runs never start it.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  // Any value but -1 just turns the screen saver back on; the number is stored but not passed to
  // SDL.
  if (timeout == NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int Screen::targetFrameRate() { return gTargetFrameRate; }
void Screen::SetTargetFrameRate(int fps) { gTargetFrameRate = fps > 0 ? fps : -1; }

}  // namespace engine
