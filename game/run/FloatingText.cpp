#include "game/run/FloatingText.h"

void FloatingText::Init(const std::string& textToDisplay, TextStyle style, float, float) {
  lastText_ = textToDisplay;
  currentStyle = style;
  axcelerateFade = false;
  ++shownCount_;
}
