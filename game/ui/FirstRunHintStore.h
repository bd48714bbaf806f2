// FirstRunHintStore: whether the first-run hint has done its job on this device. Kept in
// the engine's stored settings, so it survives restarts and never comes back once the
// player has slammed and scored a combo.
#pragma once

/// Stored-settings key of the flag.
inline constexpr const char* kFirstRunHintDoneKey = "first_run_hint_done";

/// True once the hint has been completed on this device.
bool FirstRunHintDone();
/// Records that the hint has been completed (written to disk at once).
void SetFirstRunHintDone();
/// Makes the flag's stored entry ahead of time (nothing is stored yet), so that recording
/// it in play takes no heap.
void ReserveFirstRunHintDone();
