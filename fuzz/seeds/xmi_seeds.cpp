// Seeds of fuzz_xmi, written by the XMIDI fixture writer: sequences with
// timbres and branches, loops and locks, a loop that advances no time, odd
// events and a cut file. An input of odd length plays on the OPL2, so a few
// seeds carry one byte more than their file.
#include <gtest/gtest.h>

#include "fixtures/xmi_writer.h"
#include "seeds/seed_dirs.h"

namespace {

fx::Seeds xmiSeeds() {
    fx::Seeds out;

    fx::XmiEvents tune;
    tune.program(1, 5).controller(1, 7, 100).tempo(400000).timeSignature(3, 2);
    for (int i = 0; i < 6; ++i) tune.note(1, 60 + i, 100, 20).note(2, 48, 90, 40).wait(30);
    tune.end();
    fx::XmiEvents second;
    second.bend(3, 0, 80).aftertouch(3, 60, 10).raw({0xD3, 20}).note(3, 50, 100, 5).wait(10).end();
    out.emplace_back("two_sequences.xmi", fx::xmiFile({{tune.bytes(), {{5, 0}, {48, 0}}, {{1, 12}}, true},
                                                       {second.bytes(), {{36, 127}}, {}, true}}));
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
    odd.raw({0x91, 60, 100, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xF0, 0xFF, 0xFF, 0x7F});
    out.emplace_back("odd_events.xmi", fx::xmiFile(odd));

    auto cut = fx::xmiFile(tune);
    cut.resize(cut.size() - 9);
    out.emplace_back("truncated.xmi", cut);

    // Drums and a bank switch on every channel the driver plays, for both chips.
    fx::XmiEvents band;
    for (int ch = 1; ch <= 8; ++ch) band.controller(ch, 114, ch == 8 ? 1 : 0).program(ch, ch * 13);
    for (int beat = 0; beat < 8; ++beat) {
        band.note(9, 35 + beat * 5, 110, 6);
        for (int ch = 1; ch <= 8; ++ch) band.note(ch, 40 + ch * 4 + beat, 90, 12);
        band.controller(1, 64, beat % 2 ? 0 : 127).bend(2, 0, uint8_t(64 + beat)).wait(8);
    }
    band.end();
    std::vector<std::pair<uint8_t, uint8_t>> bandTimbres = {{0, 1}, {1, 1}, {2, 1}};
    for (int ch = 1; ch <= 7; ++ch) bandTimbres.emplace_back(uint8_t(ch * 13), 0);
    for (int beat = 0; beat < 8; ++beat) bandTimbres.emplace_back(uint8_t(35 + beat * 5), 127);
    const auto bandFile = fx::xmiFile({{band.bytes(), bandTimbres, {}, true}});
    out.emplace_back("band.xmi", bandFile);

    // A timbre list of 4,000 entries, nearly all repeats of one the library
    // lacks, then timbres it has: installing them once took a pass over the
    // whole list for each.
    std::vector<std::pair<uint8_t, uint8_t>> longList;
    for (int i = 0; i < 4000; ++i) longList.emplace_back(uint8_t(i % 7), 50);
    for (int p = 0; p < 128; p += 3) longList.emplace_back(uint8_t(p), 0);
    fx::XmiEvents one;
    one.program(1, 3).note(1, 60, 100, 5).wait(10).end();
    out.emplace_back("long_timbre_list.xmi", fx::xmiFile({{one.bytes(), longList, {}, true}}));

    for (const char* name : {"two_sequences.xmi", "locks.xmi", "band.xmi"}) {
        for (const auto& [seed, bytes] : std::vector(out)) {
            if (seed != name) continue;
            auto longer = bytes;
            longer.push_back(0);
            out.emplace_back(std::string(name).substr(0, std::string(name).size() - 4) + "_opl2.xmi", longer);
        }
    }
    return out;
}

TEST(XmiSeeds, CorpusMatchesTheFixtures) {
    EXPECT_EQ(fz::staleSeeds("xmi", xmiSeeds()), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
