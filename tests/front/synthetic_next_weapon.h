#pragma once
// What the marching order's weapon step gives on the synthetic executable,
// asked in process, for program tests that edit a preferred weapon.
#include "campaign/loadout.h"
#include "campaign/tables.h"
#include "fixtures/exe_builder.h"
#include "fixtures/synthetic_game.h"

// The synthetic executable's next weapon after `id` (main slot, forward).
inline int syntheticNextWeapon(fx::SyntheticGame& game, int id, int campaign) {
    fx::ScopedExe saved;
    game.exe().install();
    mt::game::campaign::tablesReset();
    const int next = mt::game::campaign::loadoutNextWeapon(id, campaign, true, mt::game::campaign::kSlotMain);
    mt::game::campaign::tablesReset();
    return next;
}
