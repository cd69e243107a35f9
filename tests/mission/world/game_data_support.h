#pragma once
// The game data of a fixture executable in gd() for one test; the previous
// tables (and executable image) come back afterwards.
#include <optional>

#include "fixtures/exe_builder.h"
#include "fixtures/game_data.h"
#include "mission/world/exedata.h"

namespace test {

class ScopedGameData {
   public:
    explicit ScopedGameData(const fx::GameDataFixture& data = fx::gameData()) : saved_(mt::game::mission::gd()) {
        fx::putGameData(exe_, data);
        installed_.emplace(exe_);
        auto& gd = mt::game::mission::gd();
        gd = mt::game::mission::readGameData(exe_.image());
        gd.loaded = true;
    }
    ~ScopedGameData() { mt::game::mission::gd() = saved_; }
    ScopedGameData(const ScopedGameData&) = delete;
    ScopedGameData& operator=(const ScopedGameData&) = delete;

    fx::ExeBuilder& exe() { return exe_; }

   private:
    mt::game::mission::GameData saved_;
    fx::ExeBuilder exe_;
    std::optional<fx::ScopedExe> installed_;
};

}  // namespace test
