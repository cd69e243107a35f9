// Writes the seed corpus of fuzz/fuzz_xmi.cpp. Disabled: run by hand with
// --gtest_also_run_disabled_tests --gtest_filter='XmiCorpus.*' after changing it.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/xmi_writer.h"
#include "platform/base/atomic_file.h"

namespace {

// Builds named seed files: two sequences with timbre and branch tables, a lone form, loops,
// channel locks, a loop with no time in it, odd system-exclusive, meta and raw events, and a cut
// file.
std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;

    fx::XmiEvents tune;
    tune.program(1, 5).controller(1, 7, 100).tempo(400000).timeSignature(3, 2);
    // Six rounds of two overlapping notes on channels 1 and 2, each followed by a 30-tick wait.
    for (int i = 0; i < 6; ++i) tune.note(1, 60 + i, 100, 20).note(2, 48, 90, 40).wait(30);
    tune.end();
    fx::XmiEvents second;
    second.bend(3, 0, 80).aftertouch(3, 60, 10).raw({0xD3, 20}).note(3, 50, 100, 5).wait(10).end();
    // Each sequence is {events, timbres as patch and bank, branches as id and offset, whether an
    // event chunk is written}.
    out.emplace_back("two_sequences.xmi", fx::xmiFile({{tune.bytes(), {{5, 0}, {48, 0}}, {{1, 12}}, true},
                                                       {second.bytes(), {{36, 127}}, {}, true}}));
    // The trailing true builds a lone form instead of the container, as in the reading tests.
    out.emplace_back("bare_form.xmi", fx::xmiFile({{tune.bytes(), {}, {}, true}}, true));

    fx::XmiEvents loops;
    loops.controller(1, 116, 2).controller(1, 116, 3).note(1, 60, 100, 2).wait(3);
    loops.controller(1, 117, 127).controller(1, 117, 127).controller(2, 116, 0).note(2, 40, 90, 1).wait(4);
    loops.controller(2, 117, 127).end();
    out.emplace_back("loops.xmi", fx::xmiFile(loops));

    fx::XmiEvents locks;
    locks.controller(1, 111, 127).controller(2, 110, 127).controller(2, 115, 3).controller(2, 7, 10);
    locks.controller(2, 119, 1).note(2, 70, 100, 5).wait(8).controller(2, 119, 3).controller(2, 118, 0);
    locks.controller(2, 64, 127).controller(2, 112, 127).wait(8).controller(2, 110, 0).wait(2).end();
    out.emplace_back("locks.xmi",
                     fx::xmiFile({{locks.bytes(), {}, {{3, 0}, {1, 4}}, true}, {loops.bytes(), {}, {}, true}}));

    fx::XmiEvents stuck;
    stuck.controller(1, 116, 0).note(1, 60, 100, 5).controller(1, 117, 127).end();
    out.emplace_back("zero_time_loop.xmi", fx::xmiFile(stuck));

    fx::XmiEvents odd;
    odd.sysex({1, 2, 3}).meta(0x58, {4, 30}).meta(0x01, {'h', 'i'});
    // The raw bytes hold the same long note duration and oversized system-exclusive length that
    // the sequencer tests use.
    odd.raw({0x91, 60, 100, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xF0, 0xFF, 0xFF, 0x7F});
    out.emplace_back("odd_events.xmi", fx::xmiFile(odd));

    auto cut = fx::xmiFile(tune);
    // Dropping the last 9 bytes leaves the file shorter than its chunk sizes claim.
    cut.resize(cut.size() - 9);
    out.emplace_back("truncated.xmi", cut);
    return out;
}

TEST(XmiCorpus, DISABLED_WriteSeeds) {
    // ZV_SOURCE_DIR must be defined when building, and the seeds are written into the source tree.
    const std::filesystem::path dir = std::filesystem::path(ZV_SOURCE_DIR) / "fuzz/corpus/xmi";
    std::filesystem::create_directories(dir);
    // Each file goes through writeFileAtomic, and a failed write stops the test.
    for (const auto& [name, bytes] : seeds()) ASSERT_TRUE(mt::writeFileAtomic((dir / name).string(), bytes));
}

}  // namespace
