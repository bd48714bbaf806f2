// RecycledMemoryReserve: tops up the main thread's recycled block lists once the game is
// up, so the objects, handle tokens, tween cases and routine lists that play makes on top
// of what the first scene built take memory already set aside instead of asking the heap
// in the middle of a run.
#pragma once

namespace game {

/// Sets the blocks aside on the calling thread; does it once per thread.
void ReserveRecycledMemory();

}  // namespace game
