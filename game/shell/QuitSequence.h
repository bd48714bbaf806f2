// QuitSequence: how the application ends, whatever asked it to (the window closed, a
// signal, the end of a --frames run, the menu's quit): the Initialiser's quit routine
// saves the progress and waits for the save file, and the frame loop keeps running until
// the routine asks the runtime to quit.
#pragma once

#include <functional>

namespace engine {
class Runtime;
}

namespace game {

/// Frames the quit routine may take before the application ends without it.
constexpr int kQuitFrameLimit = 600;

/// Starts the quit routine (unless it runs already) and calls `frame` until the runtime
/// is asked to quit, at most kQuitFrameLimit times; then waits for the save writer.
/// Returns the frames it ran.
int RunQuitRoutine(engine::Runtime& runtime, const std::function<void()>& frame);

}  // namespace game
