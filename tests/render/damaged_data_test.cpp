// The renderer's data read from the archives: an entry that is there but
// damaged is named with its archive and what is wrong, by each loader; the
// models' and the sky's fault, which keeps a mission from starting, is
// handed to a caller that tells it instead of logged.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/exe_builder.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/sky_files.h"
#include "fixtures/sprite_sets.h"
#include "model_world.h"
#include "platform/files/krlib.h"
#include "render/billboard.h"
#include "render/data_file.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/sky.h"
#include "render/sprites.h"

namespace r = mt::render;

namespace {

// Lookups of an earlier load answer nothing: the next modelsLoad reads again.
void damagedDataForgetModels() {
    test::ModelWorld w;
    fx::putModelTable(w.exe, {{w.simpleModel("GONE"), 0, 0}});
    w.exe.install();
    r::DataFileFault quiet;
    // The reader hands back an empty EntryRead for every entry, and the fault goes to `quiet`
    // rather than the log, so this load finishes with nothing looked up and the next modelsLoad
    // must read its entries again.
    r::modelsLoadFrom(
        mt::exe().dgTable(0, 65536), mt::exe().table(0x514B, 0, 768),
        [](const std::string&, std::vector<uint8_t>&) { return mt::EntryRead{}; }, &quiet);
}

class DamagedRendererData : public testing::Test {
   protected:
    // Each test starts with no models, sky or sprites left from an earlier one, so only the
    // archive it installs is read.
    void SetUp() override {
        damagedDataForgetModels();
        r::skyReset();
        r::spritesFree();
    }
    void TearDown() override {
        r::skyReset();
        r::spritesFree();
        r::setBillboardCallback(nullptr);
        mt::resources().clear();
    }
    fx::ScopedExe restore;
};

TEST_F(DamagedRendererData, EachLoaderNamesTheEntryItsArchiveAndWhatIsWrong) {
    struct Case {
        const char* loader;
        std::string entry;
        // Gets the entry's intact bytes and adds a damaged copy under the same name to the archive
        // being built.
        std::function<void(fx::KrlibWriter&, const std::vector<uint8_t>& whole)> damage;
        std::string line;                  // the loader's own line, after the archive's when it has one
        std::optional<std::string> fault;  // the account handed to a caller that tells it
        // Called with nullptr, the loader logs its fault; called with a DataFileFault, it hands
        // the fault to the caller instead.
        std::function<bool(r::DataFileFault*)> load;
    };
    const auto modelsLoad = [](r::DataFileFault* f) { return r::modelsLoad(f); };
    const auto skyLoad = [](r::DataFileFault* f) { return r::skyLoad(f); };
    const Case cases[] = {
        {"a model's file cut short", "FX27926.pnt",
         [](fx::KrlibWriter& lib, const std::vector<uint8_t>& whole) {
             // Only 9 bytes are kept, so the loader's 28-byte read at offset 0 runs past the end,
             // as the expected line says.
             lib.add("FX27926.pnt", std::vector<uint8_t>(whole.begin(), whole.begin() + 9));
         },
         "[error] models: FX27926.pnt in LIB03.LIB is damaged: 28 bytes at offset 0 lie beyond its end (9 bytes)\n",
         "FX27926.pnt in LIB03.LIB is damaged: 28 bytes at offset 0 lie beyond its end (9 bytes)", modelsLoad},
        {"a model's file its archive cannot read", "PLANT82.pnt",
         [](fx::KrlibWriter& lib, const std::vector<uint8_t>& whole) { lib.addStored("PLANT82.pnt", 9, whole); },
         "[error] LIB03.LIB/PLANT82.pnt: unknown method 9\n"
         "[error] models: PLANT82.pnt in LIB03.LIB is damaged: unknown method 9\n",
         "PLANT82.pnt in LIB03.LIB is damaged: unknown method 9", modelsLoad},
        {"a sky table emptied", "remap4.bin",
         [](fx::KrlibWriter& lib, const std::vector<uint8_t>&) { lib.add("remap4.bin", std::vector<uint8_t>{}); },
         "[error] sky: remap4.bin in LIB03.LIB is damaged: 0 bytes, fewer than 256\n",
         "remap4.bin in LIB03.LIB is damaged: 0 bytes, fewer than 256", skyLoad},
        {"a sprite frame cut short", "conif3r2.rle",
         [](fx::KrlibWriter& lib, const std::vector<uint8_t>& whole) {
             // Dropping the last 2 bytes leaves less than a whole frame, which the sprite loader
             // leaves out with a warning.
             lib.add("conif3r2.rle", std::vector<uint8_t>(whole.begin(), whole.end() - 2));
         },
         "[warn] sprites: conif3r2.rle in LIB03.LIB is damaged: not a whole sprite frame; left out\n", std::nullopt,
         [](r::DataFileFault*) { return r::spritesLoad(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loader);
        // The reset is repeated for each case so that a fault or table from the previous case is
        // not reused.
        damagedDataForgetModels();
        r::skyReset();
        r::spritesFree();
        test::ModelWorld w;
        // Both models are listed, so `w.pnt` holds an entry for each of the two model cases.
        fx::putModelTable(w.exe, {{w.simpleModel("FX27926"), 0, 0}, {w.simpleModel("PLANT82"), 0, 0}});
        w.exe.install();
        fx::KrlibWriter lib;
        // The named files are left out, as the missing-file test below relies on, so each case's
        // damage adds the only copy.
        fx::addSkyFiles(lib, {"remap4.bin"});
        fx::SpriteFiles sprites;
        sprites.skip = {"conif3r2.rle"};
        fx::addSpriteFiles(lib, sprites);
        // Every model entry except the damaged one goes in intact, so only one fault is reported.
        for (const auto& [name, bytes] : w.pnt)
            if (name != c.entry) lib.add(name, bytes);
        // The sky and sprite entries have no model bytes, so a fixture sprite frame stands in; the
        // sky case ignores it.
        const std::vector<uint8_t> whole = w.pnt.count(c.entry) ? w.pnt[c.entry] : fx::solidFrame(12, 24, 40);
        c.damage(lib, whole);
        fx::installArchive("LIB03.LIB", lib);

        // Stdout is captured only to keep it out of the comparison; just stderr is checked.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool loaded = c.load(nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        // Only the sprite case has no fault account, and it alone is expected to load.
        EXPECT_EQ(loaded, !c.fault) << "only a damaged sprite is left out and the rest loaded";
        EXPECT_EQ(err, c.line);
        if (!c.fault) continue;

        // Handed back rather than logged: the archive's line alone.
        r::DataFileFault fault;
        testing::internal::CaptureStderr();
        // With a fault passed in, the loader's own line must not appear; the archive's line for
        // PLANT82 still may.
        EXPECT_FALSE(c.load(&fault));
        const std::string handedErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(handedErr.find("models:"), std::string::npos) << handedErr;
        EXPECT_EQ(handedErr.find("sky:"), std::string::npos) << handedErr;
        EXPECT_EQ(fault.account(), *c.fault);
        // The brief names only the entry, while the account also names the archive and what is
        // wrong.
        EXPECT_EQ(fault.brief(), c.entry + " is damaged");
    }
}

// A file no archive holds is missing, in the account and the brief alike.
TEST_F(DamagedRendererData, AFileNoArchiveHoldsIsMissing) {
    fx::KrlibWriter lib;
    // The sky files go in without gradgrn1.bin, so no archive holds it.
    fx::addSkyFiles(lib, {"gradgrn1.bin"});
    fx::installArchive("LIB03.LIB", lib);
    r::DataFileFault fault;
    EXPECT_FALSE(r::skyLoad(&fault));
    EXPECT_EQ(fault.account(), "gradgrn1.bin is missing");
    EXPECT_EQ(fault.brief(), "gradgrn1.bin is missing");
    // A failed sky load leaves no gradient table behind.
    EXPECT_EQ(r::gradSkyTable(), nullptr);
}

}  // namespace
