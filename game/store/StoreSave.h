// StoreSave: writes the save file after a store change (a purchase, a counted video, coins
// for a video). The game runs no periodic save, so such a change is written at once: through
// the start-up object's save routine (which will also copy it to the cloud), or straight to
// the file when there is none (tests, tools).
#pragma once

namespace StoreSave {

void Now();

}  // namespace StoreSave
