/*
 * Parses XMIDI files built in memory, reading each sequence's timbre list, branch table and event
 * bytes. It also checks how loadXmi logs damaged input and keeps whatever sequences survive.
 * XmiFile::parse fills the sequences that sequence(i) hands out by index, and events(seq) returns
 * the event bytes of one of them. loadXmi adds a file name to its warnings and returns null when
 * no sequence is left.
 */
#include "audio/xmi_file.h"

#include <gtest/gtest.h>

#include "fixtures/xmi_writer.h"

namespace {

using mt::audio::XmiFile;

// One sequence: two notes on channel 1, timbres {patch 5, bank 0} and {patch 36, bank 127}, and
// branches with ids 3 and 0x104 at offsets 2 and 7.
fx::XmiSequence twoNotes() {
    fx::XmiEvents ev;
    ev.program(1, 5).note(1, 60, 100, 10).wait(10).note(1, 62, 90, 5).wait(5).end();
    return {ev.bytes(), {{5, 0}, {36, 127}}, {{3, 2}, {0x104, 7}}, true};
}

TEST(XmiFile, ReadsSequencesWithTimbresBranchesAndEvents) {
    fx::XmiEvents other;
    other.controller(2, 7, 100).wait(1).end();
    auto bytes = fx::xmiFile({twoNotes(), {other.bytes(), {}, {}, true}});
    XmiFile f;
    ASSERT_TRUE(f.parse(bytes));
    ASSERT_EQ(f.sequenceCount(), 2);
    const auto* s = f.sequence(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->timbres.size(), 2u);
    EXPECT_EQ(s->timbres[1].patch, 36);
    EXPECT_EQ(s->timbres[1].bank, 127);
    ASSERT_EQ(s->branches.size(), 2u);
    EXPECT_EQ(s->branches[0].offset, 2u);
    EXPECT_EQ(s->branches[1].id, 4);  // only the low byte of the id counts
    EXPECT_EQ(s->branches[1].offset, 7u);
    auto ev = f.events(*s);
    EXPECT_EQ(std::vector<uint8_t>(ev.begin(), ev.end()), twoNotes().events);
    auto ev2 = f.events(*f.sequence(1));
    EXPECT_EQ(std::vector<uint8_t>(ev2.begin(), ev2.end()), other.bytes());
    // Indexes outside 0 to count-1 give null.
    EXPECT_EQ(f.sequence(2), nullptr);
    EXPECT_EQ(f.sequence(-1), nullptr);
    EXPECT_TRUE(f.problem().empty());
}

TEST(XmiFile, ReadsALoneXmidForm) {
    XmiFile f;
    ASSERT_TRUE(f.parse(fx::xmiFile({twoNotes()}, true)));
    ASSERT_EQ(f.sequenceCount(), 1);
    EXPECT_EQ(f.sequence(0)->eventSize, twoNotes().events.size());
}

// Odd forms inside the "CAT " are followed by a pad byte in well-written
// files; files without the pad must read the same.
TEST(XmiFile, OddSizedFormsReadWithAndWithoutPadding) {
    fx::XmiEvents odd;
    odd.wait(3).end().wait(1);  // 5 event bytes -> odd form body
    fx::XmiSequence a{odd.bytes(), {{1, 0}}, {}, true};
    // The form is an 8-byte chunk header plus a 29-byte body, and one pad byte follows because 29
    // is odd.
    auto form = fx::xmidForm(a);
    ASSERT_EQ(form.size(), 8u + 29u + 1u);  // padded
    std::vector<uint8_t> unpadded(form.begin(), form.end() - 1);
    // The same container is built twice, once with padded forms and once without the pad bytes,
    // and both must give two identical sequences.
    for (bool pad : {true, false}) {
        std::vector<uint8_t> cat{'X', 'M', 'I', 'D'};
        for (int i = 0; i < 2; ++i) {
            const auto& f = pad ? form : unpadded;
            cat.insert(cat.end(), f.begin(), f.end());
        }
        auto bytes = fx::iffChunk("CAT ", cat, true);
        XmiFile f;
        ASSERT_TRUE(f.parse(bytes)) << pad;
        ASSERT_EQ(f.sequenceCount(), 2) << pad;
        // Checking the second sequence shows that the reader found the start of the second form in
        // both layouts.
        EXPECT_EQ(f.sequence(1)->eventSize, odd.bytes().size()) << pad;
        EXPECT_EQ(f.sequence(1)->timbres.size(), 1u) << pad;
    }
}

TEST(XmiFile, FormWithoutEventsStillMakesARecord) {
    auto seq = twoNotes();
    // No event chunk is written, yet the sequence record and its timbres are kept.
    seq.withEvents = false;
    XmiFile f;
    ASSERT_TRUE(f.parse(fx::xmiFile({seq})));
    ASSERT_EQ(f.sequenceCount(), 1);
    EXPECT_EQ(f.sequence(0)->eventSize, 0u);
    EXPECT_EQ(f.sequence(0)->timbres.size(), 2u);
}

// An outer container that claims more than the file holds is tolerated as
// long as the music itself is whole.
TEST(XmiFile, OuterSizeBeyondTheFileIsToleratedWhenEventsAreWhole) {
    auto bytes = fx::xmiFile({twoNotes()});
    bytes.push_back(0);  // keep the trailing pad of the CAT
    size_t cat = 0;
    // The last "CAT " found in the file is the one taken.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::equal(bytes.begin() + long(i), bytes.begin() + long(i) + 4, "CAT ")) cat = i;
    // IFF sizes are big-endian, so this sets the size's top byte to 0x10, about 268 million bytes.
    bytes[cat + 4] = 0x10;  // size in the megabytes
    testing::internal::CaptureStderr();
    auto f = mt::audio::loadXmi(bytes, "msc01.xmi");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(f, nullptr);
    // The events are still read whole despite the container's size.
    EXPECT_EQ(f->sequence(0)->eventSize, twoNotes().events.size());
}

// Returns a copy with the first EVNT chunk's size replaced, written big-endian as IFF sizes are;
// the chunk's data is left as it was.
std::vector<uint8_t> patchedEvntSize(std::vector<uint8_t> bytes, uint32_t size) {
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (std::equal(bytes.begin() + long(i), bytes.begin() + long(i) + 4, "EVNT")) {
            // Byte k takes bits 24-8k and up, most significant byte first.
            for (int k = 0; k < 4; ++k) bytes[i + 4 + size_t(k)] = uint8_t(size >> (24 - 8 * k));
            break;
        }
    return bytes;
}

TEST(XmiFile, DamagedFilesAreLoggedAndRefusedOnlyWhenNoSequenceIsLeft) {
    const auto good = fx::xmiFile({twoNotes()});
    auto noEvnt = twoNotes();
    noEvnt.withEvents = false;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
        bool kept;  // sequences are left: the file plays what it holds
    };
    // Each case says what the log must hold and whether loadXmi still returns a file.
    const Case cases[] = {
        {"empty", {}, "too short", false},
        {"eleven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11), "too short", false},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "no \"XMID\" form", false},
        {"cut inside the events", std::vector<uint8_t>(good.begin(), good.end() - 6), "\"EVNT\" at offset", true},
        {"event chunk beyond the file", patchedEvntSize(good, 0x7FFFFFF0), "claims 2147483632 bytes", true},
        {"missing EVNT", fx::xmiFile({noEvnt}), "no playable sequence", true},
        {"not XMIDI", fx::iffChunk("FORM", {'A', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0}), "no \"XMID\" form", false},
        {"sequence form too short", fx::iffChunk("FORM", {'X', 'M', 'I', 'D', 0, 0, 0, 0}), "form too short", true},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        auto f = mt::audio::loadXmi(c.bytes, "msc07.xmi");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(f != nullptr, c.kept) << c.what;
        // Every warning names the file given to loadXmi.
        EXPECT_NE(log.find("[warn] audio: msc07.xmi"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
    }
}

TEST(XmiFile, SoundFileLoadsWithoutALogLine) {
    testing::internal::CaptureStderr();
    auto f = mt::audio::loadXmi(fx::xmiFile({twoNotes()}), "msc01.xmi");
    // A sound file logs nothing at all.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sequenceCount(), 1);
}

}  // namespace
