#pragma once
// Sky above and ground below the horizon line, painted over the view before
// the models: whole rows outside the band the tilted horizon crosses, rows
// split at one column inside it.
namespace mt::render {

// Fills the view of the running frame (viewState) with the world's sky and
// ground colours; waits for the frame limiter first when the frame asks to.
void horizonFill();

}  // namespace mt::render
