// UIBusyOverlay: the full-screen layer with a spinning circle shown while the progress is
// being loaded from or saved to the cloud copy. It covers everything (the loading screen
// included) and takes every tap, so nothing is started while the copy is in flight.
//
// Show and Hide are counted: the layer stays up until every Show has had its Hide.
#pragma once

namespace UIBusyOverlay {

/// Shows the layer (or keeps it up one more Hide).
void Show();
/// Undoes one Show; the layer goes when none is left. A Hide with none left does nothing.
void Hide();
/// Whether the layer is up.
bool IsShown();
/// Takes the layer down whatever the count (the application's object is going; tests).
void Reset();

}  // namespace UIBusyOverlay
