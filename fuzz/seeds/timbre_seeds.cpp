// Seeds of fuzz_timbre, written by the timbre library writer: a library of
// every timbre shape, a small one, and directories that end early, point past
// the file, repeat an entry or hold nothing.
#include <gtest/gtest.h>

#include "fixtures/timbre_writer.h"
#include "platform/files/byte_reader.h"
#include "seeds/seed_dirs.h"

namespace {

fx::Seeds timbreSeeds() {
    const std::vector<fx::TimbreLibraryEntry> shapes = fx::everyTimbreShape();
    fx::Seeds out;
    out.emplace_back("every_shape.ad", fx::timbreLibrary(shapes));

    fx::OplTimbre additive;
    additive.feedbackConnection = 0x0F;
    const std::vector<fx::TimbreLibraryEntry> small = {
        {0, 0, fx::OplTimbre{}.bytes()}, {40, 0, additive.bytes()}, {36, 127, fx::OplTimbre{}.bytes()}};
    out.emplace_back("small.ad", fx::timbreLibrary(small));
    auto smallOdd = fx::timbreLibrary(small);
    smallOdd.push_back(0);  // an odd length plays on the OPL2
    out.emplace_back("small_opl2.ad", smallOdd);

    // The second entry's timbre starts beyond the end of the file; the third
    // names the first's bank and patch again.
    auto past = fx::timbreLibrary({small[0], small[1], {0, 0, additive.bytes()}});
    mt::storeLE32(&past[6 + 2], uint32_t(past.size() + 100));
    out.emplace_back("offset_past_end.ad", past);

    // No end mark: the directory runs on into the timbres.
    auto unmarked = fx::timbreLibrary(small);
    unmarked[3 * 6] = 0;
    unmarked[3 * 6 + 1] = 0;
    out.emplace_back("no_end_mark.ad", unmarked);

    out.emplace_back("only_end_mark.ad", std::vector<uint8_t>{0xFF, 0xFF});
    auto cut = fx::timbreLibrary(small);
    cut.resize(cut.size() - 3);
    out.emplace_back("cut_short.ad", cut);

    // Zero-sized and four-operator timbres in slots the notes use.
    out.emplace_back("odd_sizes.ad", fx::timbreLibrary({{0, 0, fx::rawTimbre(0)},
                                                        {1, 0, fx::rawTimbre(25, 0x31)},
                                                        {35, 127, fx::rawTimbre(13, 0x22)},
                                                        {2, 0, fx::OplTimbre{}.bytes()}}));
    return out;
}

TEST(TimbreSeeds, CorpusMatchesTheFixtures) {
    EXPECT_EQ(fz::staleSeeds("timbre", timbreSeeds()), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
