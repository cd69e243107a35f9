#include "platform/files/krlib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/game_folder.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/seed_corpus.h"
#include "fixtures/lzss_encoder.h"
#include "fixtures/temp_dir.h"
#include "platform/files/byte_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes sample(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * seed) / 7 + (i % 5 == 0 ? i : 0));
    return b;
}

mt::KRLib parsed(const fx::KrlibWriter& writer, const std::string& name = "TEST.LIB") {
    mt::KRLib lib;
    EXPECT_TRUE(lib.parse(name, writer.bytes()));
    return lib;
}

TEST(KRLib, ReadsEveryMethodByNameIgnoringCase) {
    const Bytes stored = sample(300, 3), packed = sample(5000, 5), headed = sample(4000, 11);
    fx::KrlibWriter w;
    w.add("STORED.BIN", stored, 0).add("packed.pcx", packed, 1).add("Headed.Rle", headed, 3).add("EMPTY", Bytes{}, 1);
    const mt::KRLib lib = parsed(w);
    ASSERT_EQ(lib.entries().size(), 4u);
    EXPECT_EQ(lib.entries()[1].name, "packed.pcx");
    EXPECT_EQ(lib.entries()[1].method, 1);
    EXPECT_EQ(lib.entries()[1].offset, w.dataOffset(1));
    EXPECT_EQ(lib.entries()[1].length, w.dataOffset(2) - w.dataOffset(1));

    Bytes out;
    EXPECT_TRUE(lib.read("stored.bin", out));
    EXPECT_EQ(out, stored);
    EXPECT_TRUE(lib.read("PACKED.PCX", out));
    EXPECT_EQ(out, packed);
    EXPECT_TRUE(lib.read("headed.rle", out));
    EXPECT_EQ(out, fx::method3Content(headed));
    EXPECT_TRUE(lib.read("empty", out));
    EXPECT_TRUE(out.empty());

    EXPECT_EQ(lib.find("HEADED.RLE"), 2);
    EXPECT_EQ(lib.find("headed.rl"), -1);
    EXPECT_FALSE(lib.read("missing", out));
    EXPECT_FALSE(lib.read(-1, out));
    EXPECT_FALSE(lib.read(4, out));
}

TEST(KRLib, NameFieldOfThirteenCharacters) {
    fx::KrlibWriter w;
    w.add("placeholder", "data").setNameField(0, fx::bytesOf("ABCDEFGHIJKLM"));
    const mt::KRLib lib = parsed(w);
    EXPECT_EQ(lib.entries()[0].name, "ABCDEFGHIJKLM");
    EXPECT_EQ(lib.find("abcdefghijklm"), 0);
}

TEST(KRLib, HeaderChecks) {
    struct Case {
        const char* what;
        Bytes file;
        bool ok;
        const char* log;
    };
    Bytes count0(25, 0);
    std::copy_n("KRLIB", 5, count0.begin());
    Bytes badMagic = fx::KrlibWriter().add("A", "x").bytes();
    badMagic[4] = 'X';
    const char* const notKrlib = "[error] BAD.LIB: not a KRLIB archive\n";
    const Case cases[] = {
        {"six bytes", fx::bytesOf("KRLIB\x01"), false, notKrlib},
        {"wrong magic", badMagic, false, notKrlib},
        {"empty file", {}, false, "[error] BAD.LIB: the file is empty, not a KRLIB archive\n"},
        {"one byte", {0}, false, notKrlib},
        {"count 0 without an end record", fx::bytesOf(std::string("KRLIB\0\0", 7)), false,
         "[error] BAD.LIB: its directory of 0 entries needs 25 bytes, the file has 7\n"},
        {"count 0 with an end record", count0, true, ""},
        {"directory longer than the file", fx::KrlibWriter().add("A", "x").setCount(40).bytes(), false,
         "[error] BAD.LIB: its directory of 40 entries needs 745 bytes, the file has 44\n"},
        {"count 0xFFFF", fx::KrlibWriter().add("A", "x").setCount(0xFFFF).bytes(), false,
         "[error] BAD.LIB: its directory of 65535 entries needs 1179655 bytes, the file has 44\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mt::KRLib lib;
        testing::internal::CaptureStderr();
        EXPECT_EQ(lib.parse("BAD.LIB", c.file), c.ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_TRUE(lib.entries().empty());
    }
}

// The format holds any bytes in a name, and the original opened such an
// archive: it opens, its other entries are read, and what it holds is told
// where it costs something. A directory without one readable name is told
// when it is opened, since nothing of it can be found.
TEST(KRLib, NamesTheGameCannotAskForOpenAsTheFormatAllows) {
    const Bytes zeros(13, 0), control = fx::bytesOf(std::string("A\x01B\0\0\0\0\0\0\0\0\0\0", 13));
    const Bytes high = {0xB7, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::function<void(fx::KrlibWriter&)> names;  // over the entries ONE, TWO, THREE
        const char* readable;                          // an entry still read by its name, or ""
        std::string unreadable;
        std::string log;
    };
    const Case cases[] = {
        {"a name of zeros", [&](auto& w) { w.setNameField(1, zeros); }, "three", "entry 1 (at offset 25) has no name",
         ""},
        {"control bytes", [&](auto& w) { w.setNameField(0, control); }, "TWO",
         "entry 0 (at offset 7) holds no file name", ""},
        {"two of three", [&](auto& w) { w.setNameField(2, high).setNameField(1, zeros); }, "one",
         "2 entries hold no file name, the first entry 1 (at offset 25)", ""},
        {"all three", [&](auto& w) { w.setNameField(0, zeros).setNameField(1, high).setNameField(2, control); }, "",
         "none of its 3 entries holds a file name",
         "[error] ODD.LIB: its directory is damaged: none of its 3 entries holds a file name\n"},
        {"none", [](auto&) {}, "TWO", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx::KrlibWriter w;
        w.add("ONE", "first").add("TWO", "second", 1).add("THREE", "third");
        c.names(w);
        mt::KRLib lib;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(lib.parse("ODD.LIB", w.bytes()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        ASSERT_EQ(lib.entries().size(), 3u);
        EXPECT_EQ(lib.unreadableNames(), c.unreadable);
        Bytes out;
        if (*c.readable) {
            EXPECT_TRUE(lib.read(c.readable, out));
        }
        // Every entry reads by its index whatever its name.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(lib.read(i, out)) << i;
    }

    // An archive of one entry whose one name is lost.
    fx::KrlibWriter one;
    one.add("ONLY", "x").setNameField(0, zeros);
    mt::KRLib lib;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(lib.parse("ONE.LIB", one.bytes()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] ONE.LIB: its directory is damaged: its one entry has no name\n");
}

// Each the same whether the archive is parsed from memory or opened from
// the Game folder, read only as far as its entries reach: an empty entry
// past the others' ends, inside the file, must not fail as lying beyond
// the archive's end, where the read only stopped.
TEST(KRLib, EntryLengthRules) {
    // Two entries of 10 stored bytes each; the overrides bend the offsets.
    struct Case {
        const char* what;
        std::function<void(fx::KrlibWriter&)> bend;
        uint32_t length0, length1;
        bool read0, read1;
        bool cut1 = false;  // the second entry reads as what remains of a cut one, and says so
    };
    const uint32_t base = 7 + 3 * 18;
    const Case cases[] = {
        {"plain", [](fx::KrlibWriter&) {}, 10, 10, true, true},
        {"end record 0: last entry runs to the file's end", [](auto& w) { w.setEndOffset(0); }, 10, 10, true, true},
        {"end record beyond the file", [](auto& w) { w.setEndOffset(0x7FFFFFFF); }, 10, 10, true, true, true},
        {"end record before the last entry", [base](auto& w) { w.setEndOffset(base); }, 10, 0, true, true},
        {"next offset 0 (and the next entry starts at 0)", [](auto& w) { w.setOffset(1, 0); }, 20, base + 20, true,
         true},
        {"next offset smaller", [base](auto& w) { w.setOffset(1, base - 1); }, 0, 10 + 1 + 10, true, true},
        {"entry beyond the file", [](auto& w) { w.setOffset(1, 1000).setEndOffset(1010); }, 20, 0, true, false},
        {"entry runs past the file", [base](auto& w) { w.setOffset(1, base + 15).setEndOffset(0); }, 15, 5, true, true},
        {"an empty entry past the other's end, inside the file",
         [base](auto& w) { w.setOffset(0, base + 15).setOffset(1, base).setEndOffset(base + 10); }, 0, 10, true, true},
    };
    fx::GameFolder game;
    auto mounted = game.mount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx::KrlibWriter w;
        w.add("ONE", sample(10, 1)).add("TWO", sample(10, 2));
        c.bend(w);
        game.put("TEST.LIB", w.bytes());
        mt::KRLib opened;
        ASSERT_TRUE(opened.open("TEST.LIB"));
        const mt::KRLib fromMemory = parsed(w);
        const mt::KRLib* const both[] = {&fromMemory, &opened};
        for (const mt::KRLib* each : both) {
            SCOPED_TRACE(each == &opened ? "opened" : "parsed");
            const mt::KRLib& lib = *each;
            ASSERT_EQ(lib.entries().size(), 2u);
            EXPECT_EQ(lib.entries()[0].length, c.length0);
            EXPECT_EQ(lib.entries()[1].length, c.length1);
            Bytes out;
            EXPECT_EQ(lib.read(0, out), c.read0);
            testing::internal::CaptureStderr();
            EXPECT_EQ(lib.read(1, out), c.read1);
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(log.find("bytes lie beyond the archive's end") != std::string::npos, c.cut1) << log;
            if (c.read1) {
                EXPECT_EQ(out.size(), c.length1);
            }
        }
    }
}

TEST(KRLib, DamagedEntries) {
    const Bytes content = sample(2000, 7);
    Bytes cut = fx::packMethod1(content);
    cut.resize(cut.size() - 5);
    Bytes huge(24, 0);
    mt::storeLE32(huge.data(), 0xFFFFFFF0u);
    Bytes huge3(40, 0);
    mt::storeLE32(huge3.data() + 16, 0x80000000u);
    // The densest stream there is: a flag byte of eight 18-byte references,
    // 17 bytes unpacking to 144; its stated size must be accepted.
    Bytes dense(4, 0);
    mt::storeLE32(dense.data(), 144);
    dense.push_back(0x00);
    for (int i = 0; i < 8; ++i) dense.insert(dense.end(), {0x00, 0x0F});

    struct Case {
        const char* what;
        uint8_t method;
        Bytes stored;
        bool ok;
        std::string log;
    };
    const Case cases[] = {
        {"method 1, cut stream", 1, cut, false,
         "[error] DAMAGED.LIB/ENTRY: 2 bytes at offset 1310 lie beyond the end of the 1264 bytes from offset 47\n"},
        {"method 1, three bytes", 1, {1, 0, 0}, false,
         "[error] DAMAGED.LIB/ENTRY: 4 bytes at offset 43 lie beyond the end of the 3 bytes from offset 43\n"},
        {"method 1, size only", 1, {0, 0, 0, 0}, true, ""},
        {"method 3, nineteen bytes", 3, Bytes(19, 0), false,
         "[error] DAMAGED.LIB/ENTRY: 4 bytes at offset 59 lie beyond the end of the 19 bytes from offset 43\n"},
        {"method 3, header only", 3, Bytes(20, 0), true, ""},
        {"method 1, impossible size", 1, huge, false,
         "[error] DAMAGED.LIB/ENTRY: unpacked size 4294967280 is impossible for 20 packed bytes\n"},
        {"method 3, impossible size", 3, huge3, false,
         "[error] DAMAGED.LIB/ENTRY: unpacked size 2147483648 is impossible for 20 packed bytes\n"},
        {"method 1, densest stream", 1, dense, true, ""},
        {"method 2", 2, Bytes(10, 0), false, "[error] DAMAGED.LIB/ENTRY: unknown method 2\n"},
        {"method 255", 255, Bytes(10, 0), false, "[error] DAMAGED.LIB/ENTRY: unknown method 255\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx::KrlibWriter w;
        w.addStored("ENTRY", c.method, c.stored);
        const mt::KRLib lib = parsed(w, "DAMAGED.LIB");
        Bytes out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(lib.read(0, out), c.ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
    }

    // A stored entry whose directory byte says packed.
    fx::KrlibWriter w;
    w.add("A", content, 1).setMethod(0, 0);
    Bytes out;
    EXPECT_TRUE(parsed(w).read(0, out));
    EXPECT_EQ(out, fx::packMethod1(content));
}

// A copy of an archive that stopped short: every entry it lost fails with a
// line of its own naming it, so the lines say which entries are gone; the
// entry the cut runs through is handed out as what remains of it, with a
// line naming it and what it lost.
TEST(KRLib, ACutArchiveNamesEachEntryItLost) {
    fx::KrlibWriter w;
    w.add("FIRST.PIC", sample(100, 1)).add("HALF.PIC", sample(200, 3)).add("GONE.PAL", sample(60, 5));
    w.add("ALSO.PAL", sample(70, 7), 1);
    Bytes cut = w.bytes();
    cut.resize(w.dataOffset(1) + 40);
    const std::string size = std::to_string(cut.size());
    mt::KRLib lib;
    ASSERT_TRUE(lib.parse("LIB01.LIB", cut));
    struct Case {
        const char* entry;
        size_t length;  // read back; 0 when the read fails
        std::string log;
    } cases[] = {
        {"FIRST.PIC", 100, ""},
        {"HALF.PIC", 40,
         "[error] LIB01.LIB/HALF.PIC: 160 of its 200 bytes lie beyond the archive's end (" + size +
             " bytes); 40 remain\n"},
        {"GONE.PAL", 0,
         "[error] LIB01.LIB/GONE.PAL: offset " + std::to_string(w.dataOffset(2)) + " lies beyond the archive's end (" +
             size + " bytes)\n"},
        {"ALSO.PAL", 0,
         "[error] LIB01.LIB/ALSO.PAL: offset " + std::to_string(w.dataOffset(3)) + " lies beyond the archive's end (" +
             size + " bytes)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Bytes out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(lib.read(c.entry, out), c.length != 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(out.size(), c.length);
    }
}

TEST(Resources, FirstArchiveWinsEvenWhenDamaged) {
    fx::GameFolder game;
    fx::KrlibWriter first, second, third;
    Bytes cut = fx::packMethod1(sample(3000, 9));
    cut.resize(cut.size() / 2);
    first.add("MENU.PCX", "first menu").addStored("BROKEN.PCX", 1, cut);
    second.add("menu.pcx", "second menu", 1).add("BROKEN.PCX", "good copy").add("ONLY2.PAL", "palette");
    game.put("ONE.LIB", first.bytes());
    game.put("two.lib", second.bytes());
    game.put("NOTLIB.LIB", "KRLIX and more bytes");
    auto mounted = game.mount();

    mt::Resources res;
    EXPECT_TRUE(res.openLib("one.lib"));
    EXPECT_TRUE(res.openLib("TWO.LIB"));
    EXPECT_FALSE(res.openLib("missing.lib"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(res.openLib("NOTLIB.LIB"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] NOTLIB.LIB: not a KRLIB archive\n");
    ASSERT_EQ(res.libs().size(), 2u);

    Bytes out;
    EXPECT_TRUE(res.read("Menu.Pcx", out));
    EXPECT_EQ(out, fx::bytesOf("first menu"));
    EXPECT_FALSE(res.read("broken.pcx", out));
    EXPECT_TRUE(res.read("only2.pal", out));
    EXPECT_EQ(out, fx::bytesOf("palette"));
    EXPECT_FALSE(res.read("nowhere", out));

    // A reader that tells a missing entry from a damaged one learns which
    // archive answered; the damage is the archive's line, as for a read.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(res.read("broken.pcx", out));
    const std::string brokenLine = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    const mt::EntryRead broken = res.fetch("broken.pcx", out);
    const mt::EntryRead nowhere = res.fetch("nowhere", out);
    const mt::EntryRead only2 = res.fetch("only2.pal", out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), brokenLine);
    EXPECT_TRUE(brokenLine.starts_with("[error] one.lib/BROKEN.PCX: ")) << brokenLine;
    EXPECT_EQ(broken.lib, &res.libs()[0]);
    EXPECT_FALSE(broken.read);
    EXPECT_EQ(broken.damaged("broken.pcx"), "broken.pcx in one.lib is damaged");
    EXPECT_EQ(broken.damaged("broken.pcx", "2 bytes, not 3"), "broken.pcx in one.lib is damaged: 2 bytes, not 3");
    // What the line says is wrong, without the archive and entry it names.
    EXPECT_EQ("[error] one.lib/BROKEN.PCX: " + broken.why + "\n", brokenLine);
    EXPECT_FALSE(broken.why.empty());
    EXPECT_TRUE(only2.why.empty());
    EXPECT_FALSE(nowhere.found());
    EXPECT_FALSE(nowhere.read);
    EXPECT_TRUE(only2.read);
    EXPECT_EQ(only2.lib, &res.libs()[1]);
    EXPECT_EQ(out, fx::bytesOf("palette"));

    EXPECT_TRUE(res.exists("ONLY2.PAL"));
    EXPECT_FALSE(res.exists("nowhere"));
    ASSERT_NE(res.findLib("ONE.LIB"), nullptr);
    EXPECT_EQ(res.findLib("ONE.LIB")->name(), "one.lib");
    EXPECT_EQ(res.findLib("two.lib"), &res.libs()[1]);
    EXPECT_EQ(res.findLib("three.lib"), nullptr);
}

// An entry asked for and not found, where a directory holds names the game
// cannot ask for, may be one of them ("Couldn't load PAL3.pal" named no
// archive): it is told once per name, with each such directory. A name
// found, or not found where every name is readable, is quiet.
TEST(Resources, ANameNotFoundIsToldWithTheNamesNoOneCanAskFor) {
    fx::KrlibWriter plain, odd, worse;
    plain.add("MENU.PCX", "menu");
    odd.add("PAL1.pal", "one").add("PAL3.pal", "three").setNameField(1, Bytes(13, 0));
    Bytes high(13, 0), del(13, 0);
    high[0] = 0x80;
    del[0] = 0x7F;
    worse.add("A", "a").add("B", "b").setNameField(0, high).setNameField(1, del);
    mt::Resources res;
    res.add(parsed(plain, "LIB00.LIB"));
    Bytes out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(res.fetch("PAL3.pal", out).found());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    res.add(parsed(odd, "LIB02.LIB"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(res.read("menu.pcx", out));
    EXPECT_TRUE(res.read("pal1.pal", out));
    EXPECT_FALSE(res.fetch("PAL3.pal", out).found());
    EXPECT_FALSE(res.read("pal3.PAL", out));  // the same name: told once
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] PAL3.pal is in no archive, and LIB02.LIB's directory is damaged: entry 1 (at offset 25) has no "
              "name\n");

    testing::internal::CaptureStderr();
    mt::KRLib all;
    ASSERT_TRUE(all.parse("LIB05.LIB", worse.bytes()));
    res.add(std::move(all));
    EXPECT_FALSE(res.read("SKY.BIN", out));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] LIB05.LIB: its directory is damaged: none of its 2 entries holds a file name\n"
              "[error] SKY.BIN is in no archive, and LIB02.LIB's directory is damaged: entry 1 (at offset 25) has no "
              "name; LIB05.LIB's directory is damaged: none of its 2 entries holds a file name\n");

    res.clear();
    res.add(parsed(odd, "LIB02.LIB"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(res.read("PAL3.pal", out));  // a new list tells again
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

// A lookup of a file the game may do without (a voice clip, a soldier's
// chatter, a sprite frame) is missing on an undamaged folder too: not
// found, it tells nothing of a damaged directory's names (every screen that
// looked for one logged them), and leaves a later lookup of the same name
// as a file the game needs to tell them. What is wrong with an entry it
// finds is told as for any read.
TEST(Resources, AnOptionalLookupOfANameNotFoundTellsNothing) {
    fx::KrlibWriter odd;
    odd.add("PAL1.pal", "one").add("", "nameless").addStored("BAD.PIC", 9, Bytes{1, 2});
    mt::Resources res;
    res.add(parsed(odd, "LIB03.LIB"));
    Bytes out{7};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(res.read("vox1a.voc", out, mt::Lookup::Optional));
    EXPECT_FALSE(res.fetch("MORV08.C", out, mt::Lookup::Optional).found());
    EXPECT_EQ(out, Bytes{7});
    EXPECT_TRUE(res.read("pal1.PAL", out, mt::Lookup::Optional));
    EXPECT_EQ(out, fx::bytesOf("one"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    const mt::EntryRead bad = res.fetch("bad.pic", out, mt::Lookup::Optional);
    EXPECT_TRUE(bad.found());
    EXPECT_FALSE(bad.read);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] LIB03.LIB/BAD.PIC: unknown method 9\n");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(res.read("vox1a.voc", out));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] vox1a.voc is in no archive, and LIB03.LIB's directory is damaged: entry 1 (at offset 25) has "
              "no name\n");
}

}  // namespace

namespace {

// The seed corpus of fuzz/fuzz_krlib.cpp: one archive of each shape the reader
// distinguishes. Rewritten with ZV_WRITE_CORPUS=1; otherwise the committed
// files must match.
TEST(KRLibSeeds, CorpusMatchesTheFixtures) {
    const Bytes content = sample(600, 13);
    Bytes cut = fx::packMethod1(content);
    cut.resize(cut.size() - 3);
    Bytes huge(12, 0);
    mt::storeLE32(huge.data(), 0x7FFFFFFF);
    Bytes dense(4, 0);
    mt::storeLE32(dense.data(), 144);
    dense.push_back(0x00);
    for (int i = 0; i < 8; ++i) dense.insert(dense.end(), {0x00, 0x0F});
    Bytes count0(25, 0);
    std::copy_n("KRLIB", 5, count0.begin());

    const fx::Seeds seeds = {
        {"every_method",
         fx::KrlibWriter().add("RAW.BIN", content).add("PACKED.BIN", content, 1).add("HEADED.RLE", content, 3).bytes()},
        {"end_record_zero", fx::KrlibWriter().add("A", "first").add("B", "runs to the end").setEndOffset(0).bytes()},
        {"next_offset_smaller", fx::KrlibWriter().add("A", "aaa").add("B", "bbb", 1).setOffset(1, 8).bytes()},
        {"cut_stream", fx::KrlibWriter().addStored("CUT", 1, cut).bytes()},
        {"unknown_method", fx::KrlibWriter().add("M", "x").setMethod(0, 2).bytes()},
        {"impossible_size", fx::KrlibWriter().addStored("HUGE", 1, huge).bytes()},
        {"densest_stream", fx::KrlibWriter().addStored("DENSE", 1, dense).bytes()},
        {"thirteen_char_name", fx::KrlibWriter().add("x", "y").setNameField(0, fx::bytesOf("ABCDEFGHIJKLM")).bytes()},
        {"no_entries", count0},
    };
    const auto stale = fx::syncSeedCorpus(std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / "krlib", seeds);
    EXPECT_TRUE(stale.empty()) << stale.front() << " and others differ: rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
