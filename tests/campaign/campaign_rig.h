#pragma once
// A synthetic executable with the game data, the campaign tables, the
// soldier names, the mission file names, the worlds' names and a model table
// in mt::exe(), an archive of soldier files and of a file for each world in
// mt::resources(), and a fresh campaign: every campaign
// test starts from the same ground and leaves the process's state as it
// found it.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/config.h"
#include "campaign/game_state.h"
#include "campaign/save_dir.h"
#include "campaign/tables.h"
#include "fixtures/campaign_tables.h"
#include "fixtures/exe_builder.h"
#include "fixtures/game_data.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/mission_files.h"
#include "fixtures/render_models.h"
#include "fixtures/render_world.h"
#include "fixtures/rng_draws.h"
#include "fixtures/save_files.h"
#include "fixtures/soldier_files.h"
#include "platform/base/settings.h"
#include "platform/files/krlib.h"
#include "platform/rng.h"

namespace campaigntest {

namespace c = mt::game::campaign;

// What a test's executable holds; each part can be changed before install.
struct ExeParts {
    fx::GameDataFixture data = fx::gameData();
    fx::CampaignTablesFixture tables = fx::campaignTables();
    fx::SoldierNames names;
    std::string slotFileName = "c0.cmp";
    fx::MissionNames missionNames;
};

// Worlds 0..32 are named "W00".."W32": a mission's world is one of them.
inline std::span<const std::string_view> worldNames() {
    static const std::array<std::string, 33> texts = [] {
        std::array<std::string, 33> t;
        for (size_t i = 0; i < t.size(); ++i) t[i] = "W" + std::to_string(i / 10) + std::to_string(i % 10);
        return t;
    }();
    static const std::array<std::string_view, 33> names = [] {
        std::array<std::string_view, 33> n;
        for (size_t i = 0; i < n.size(); ++i) n[i] = texts[i];
        return n;
    }();
    return names;
}

// Every world holds kWorldObjects objects of the one model of the table, a
// row on the map: the objects a mission's objectives may name.
constexpr int kWorldObjects = 20;
inline std::vector<fx::WorldRec> worldRecords() {
    std::vector<fx::WorldRec> records;
    for (int i = 0; i < kWorldObjects; ++i) records.push_back({.x = 1000 + 100 * i, .z = 2000, .model = 0});
    return records;
}
inline std::vector<uint8_t> worldFileBytes(const std::vector<fx::WorldRec>& records = worldRecords()) {
    return fx::worldFile(std::span<const fx::WorldRec>(records));
}

// A file for each world (but `missing`): a mission's world can be read.
inline void addWorldFiles(fx::KrlibWriter& lib, int missing = -1) {
    const std::vector<uint8_t> world = worldFileBytes();
    for (size_t i = 0; i < worldNames().size(); ++i)
        if (int(i) != missing) lib.add(fx::worldFileName(worldNames()[i]), world);
}

inline fx::ExeBuilder buildExe(const ExeParts& p = {}) {
    fx::ExeBuilder exe;
    fx::putGameData(exe, p.data);
    fx::putCampaignTables(exe, p.tables);
    fx::putSoldierNames(exe, p.names);
    fx::putSlotFileName(exe, p.slotFileName);
    fx::putMissionNames(exe, p.missionNames);
    fx::putWorldNames(exe, worldNames());
    // A model table of one model, which the worlds' objects name; the
    // campaign never draws it.
    fx::putModelTable(exe, {{.header = 1, .type = 1, .flags = 1}});
    return exe;
}

// Soldier files for ids 0..47 (fx::seRecord of the id), the characters
// (fx::seRecord(100 + n)) and the worlds' files.
inline fx::KrlibWriter soldierArchive() {
    fx::KrlibWriter lib;
    addWorldFiles(lib);
    for (int id = 0; id < 48; ++id) lib.add(fx::soldierFileName(id), fx::seFile(fx::seRecord(id)));
    for (int n = 0; n < 31; ++n) lib.add(fx::characterFileName(n), fx::seFile(fx::seRecord(100 + n)));
    return lib;
}

inline void useArchive(const fx::KrlibWriter& lib) {
    mt::KRLib parsed;
    ASSERT_TRUE(parsed.parse("SOLDIERS.LIB", lib.bytes()));
    mt::resources().clear();
    mt::resources().add(std::move(parsed));
}

inline void resetCampaign() {
    c::campaignState() = c::CampaignState{};
    c::tablesReset();
    mt::game::slotConfig() = {};
    mt::game::difficulty() = {};
    mt::game::difficultyRead() = {};
    mt::game::g() = {};
    mt::game::setSaveDir("");  // never the developer's ZUVERIDE_SAVE_DIR
}

class CampaignTest : public ::testing::Test {
   protected:
    CampaignTest() : settings_(mt::settings()), rng_(mt::engine::rng()) {}

    void SetUp() override {
        resetCampaign();
        install(buildExe());
        useArchive(soldierArchive());
    }

    void TearDown() override {
        resetCampaign();
        mt::resources().clear();
        mt::settings() = settings_;
        mt::engine::rng() = rng_;
    }

    // Replaces the executable; the tables are read from it on their next use.
    void install(const fx::ExeBuilder& exe) {
        exe.install();
        c::tablesReset();
    }

    mt::game::CampaignHeader& h() { return c::header(); }

   private:
    fx::ScopedExe savedExe_;
    mt::Settings settings_;
    mt::engine::Rng rng_;
};

// The generator's scripted draws (fixtures/rng_draws.h).
using fx::drawsSince;
using fx::seedDraws;

// The message of the fatal error `f` stops with, or "" when it returns.
template <class F>
std::string fatalOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace campaigntest
