#include "mission/world/sfx.h"

#include <cstddef>
#include <type_traits>

#include "audio/sound.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

// The service reads a position as three ints in a row, and keeps a live
// one for as long as the effect plays: a body's own coordinates qualify
// (render-world nodes never move), a temporary never does.
static_assert(std::is_same_v<int32_t, int>);
static_assert(offsetof(Obj3D, y) == offsetof(Obj3D, x) + sizeof(int) &&
              offsetof(Obj3D, z) == offsetof(Obj3D, y) + sizeof(int));

constexpr int kAckTicks = 512;

SfxObserver g_observer = nullptr;

engine::Sound& service() {
    engine::Sound& snd = engine::sound();
    snd.timeCompression = ms()->timeCompression != 0;
    snd.clock = ms()->clock;
    return snd;
}

int play(int id, int ticks, const Vec3* position, int parameter, const int* live) {
    const int fixed[3] = {position ? position->x : 0, position ? position->y : 0, position ? position->z : 0};
    const int result = service().playSfx(id, ticks, position ? fixed : nullptr, parameter, live);
    if (g_observer) g_observer(id, ticks, position, result);
    return result;
}

}  // namespace

void setSfxObserver(SfxObserver observer) { g_observer = observer; }

int sfxPlay(int id, int ticks, const Vec3* position, int parameter, const Unit* emitter) {
    const int* live = emitter && emitter->body ? &emitter->body->x : nullptr;
    return play(id, ticks, position, parameter, live);
}

void sfxRadioAck(int id) {
    const Team* squad = ms()->teams[0];
    const Unit* me = squad ? squad->members[0] : nullptr;
    Vec3 pos;
    const Vec3* at = nullptr;
    if (me && me->body) pos = {me->body->x, me->body->y, me->body->z}, at = &pos;
    play(id, kAckTicks, at, 1, nullptr);
}

void sfxStopAll() { engine::sound().stopAllSfx(); }

void sfxStopChannel(int channel) { engine::sound().stopChannel(channel); }

}  // namespace mt::game::mission
