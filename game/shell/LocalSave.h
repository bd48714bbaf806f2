// LocalSave: the local part of the save routine a finished run starts (the game-over
// restart): stamp "last_saved_time" with the current local date and time and force a
// save, so the run is on disk before the next one begins. The cloud part comes with the
// cloud service.
#pragma once

#include <chrono>

namespace LocalSave {

/// "last_saved_time" = `now` as "yyyy-MM-dd HH:mm:ss" (local time), then ForceSave.
/// Does nothing (and logs nothing) before a save record is in place.
void StampAndForceSave(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace LocalSave
