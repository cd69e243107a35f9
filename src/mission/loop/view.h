#pragma once
// Cameras and view modes of the mission, and the glue between the mission
// and the renderer: which camera each view mode uses, where it stands each
// frame, the frame drawing, the renderer's callbacks and per-frame context,
// the vegetation hooks and the HUD reset at mission start.
#include <optional>
#include <string>

#include "mission/loop/loop_state.h"
#include "render/data_file.h"

namespace mt::game::mission::loop {

// Cameras and view modes.
void viewInitCameras();
void viewSelectCamera(int mode);  // SimHooks::onViewModeChange
void viewModeStored(int mode);    // SimHooks::onViewModeStored
void viewEnterMap();
void viewSetFirstPerson();
void viewSetChase();
bool viewSetTeamCamera(int k);  // 0..3 craft (F3..F6), 4 and 5 split teams (F7, F8)
void viewSetMode(int mode);
void viewSetTargetCamera();
void viewNextEnemy();
void viewRecentreCamera();
void viewSetEyeHeight(const Unit* unit);
void viewInitOrbitAngle(Team* team);
void viewUpdateCamera(int mode);

// Frame drawing and render glue.
void viewRenderFrame();
// Loads the renderer's models, sky tables and sprites once. The file that
// keeps a mission from being drawn (a model's ".pnt" file, a sky or remap
// table, missing or damaged), or nullopt once they are loaded; a sprite
// missing or damaged only draws nothing.
std::optional<mt::render::DataFileFault> viewRendererFault();
// The same for the screens that draw the mission's world, the fault logged
// by the loader; false when it is there.
bool viewEnsureRenderer();
void viewInstallRenderHooks();
void viewUpdateRenderContext();
void viewVegUpdate(bool forced);
void viewVegReset();
void hudResetMission();
bool hudOverScene();
void hudText4x6Centered(int y, const std::string& text);
// The renderer's effect painter: projectile objects drawn as sprites; true
// when the object was the painter's (drawn or not).
bool viewPaintEffect(Obj3D* object, int x, int y, int size, int rotation);
// The vegetation scatter's blocker probe: a kind-5 object at (x, 0, z).
bool viewBlockerProbe(int x, int z);

// Team slot `index` when it is 0..24 and filled, else null.
Team* viewTeamAt(int index);
// The squad's leader (first member of the first team), or null.
Unit* viewPointMan();

}  // namespace mt::game::mission::loop
