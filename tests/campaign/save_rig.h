#pragma once
// The campaign rig with a Game folder on disk (mt::gameFS()'s root) and a
// second folder to use as the save directory.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "campaign/save_dir.h"
#include "campaign_rig.h"
#include "fixtures/temp_dir.h"
#include "platform/files/gamefs.h"

namespace campaigntest {

class SaveTest : public CampaignTest {
   protected:
    void SetUp() override {
        CampaignTest::SetUp();
        savedRoot_ = mt::gameFS().root();
        mt::gameFS().setRoot(game_.str());
    }
    void TearDown() override {
        mt::gameFS().setRoot(savedRoot_);
        CampaignTest::TearDown();
    }

    const std::filesystem::path& game() const { return game_.path(); }
    // The save directory's folder (not created).
    std::filesystem::path saves() const { return saves_.path() / "saves"; }
    void useSaveDir() { mt::game::setSaveDir(saves().string()); }

    // Each test draws the same bytes on every run.
    std::vector<uint8_t> randomBytes(size_t n) {
        std::vector<uint8_t> b(n);
        for (uint8_t& v : b) v = uint8_t(rng_());
        return b;
    }
    std::mt19937& random() { return rng_; }

   private:
    fx::TempDir game_;
    fx::TempDir saves_;
    std::string savedRoot_;
    std::mt19937 rng_{20240924};
};

// Files in a folder, by name (no temporary files are ever left behind).
inline std::vector<std::string> fileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace campaigntest
