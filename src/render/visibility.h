#pragma once
// Which objects a frame draws and in which order: the visibility test of one
// object, the emulated work area that limits a frame, the sampling of the
// world's lists and the painter's order of the draw list.
#include <span>

#include "render/view.h"

namespace mt::render {

// True when the object is to be drawn; fills the record (camera-space
// position, shift, clip bits, depth key, LOD) and counts the statistics.
bool objVisible(game::Obj3D* obj, RenderRec& rec);
// Tests an object with the next record of the pool: the record when it is
// visible (not yet committed), null otherwise. Fatal when the pool is used up.
RenderRec* testObject(game::Obj3D* obj);
// Appends the record to the batch and charges the work area; sets the status
// when the work area is full.
void commitRec(RenderRec* rec, bool fresh);
// Tests every stride-th object of a list from `phase`, skipping objects
// already in the view list; visible ones join it.
void gatherList(game::Obj3D* head, int phase, int stride);
// Sorts the batch (when asked and out of order) and merges it into the draw list.
void flushBatch(bool sort);
// Step 10 of a frame: the camera's cell and its neighbours, the every-frame
// list and the re-test of the view list.
void gatherFrame();

// Painter's order: a is drawn before b (draw class, then farther first from class 128).
bool drawsBefore(const RenderRec& a, const RenderRec& b);
// The original's quicksort of records lo..hi (inclusive).
void sortRecords(std::span<RenderRec*> recs, int lo, int hi);

}  // namespace mt::render
