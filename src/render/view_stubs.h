#pragma once
// The view set-up functions the render world calls when a world begins and
// when it is freed. The view code (renderView and its work areas) defines
// them; until it exists, view_stubs.cpp gives do-nothing definitions.
namespace mt::render {

// Frees the view list and projection caches and resets every view cache.
void viewInit();
// Takes every object out of the view list and frees the projection caches.
void viewFree();

}  // namespace mt::render
