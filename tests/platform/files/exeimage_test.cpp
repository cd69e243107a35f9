/*
 * ExeImage turns an MZ executable into a flat memory image. parse finds the load module from the
 * header's page fields and header size, copies it, and zero-fills it up to kMinSize; on failure it
 * logs to stderr and keeps the image it had. Reads address the image by segment:offset, where
 * segment 0x1000 is the image start and the data group sits at kDataGroup. table and dgTable
 * return a whole span or an empty one, and the data-group readers read bytes past the end as zero.
 * ExeBuilder supplies executables and images with known bytes.
 */
#include "platform/files/exeimage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/exe_builder.h"
#include "fixtures/game_folder.h"
#include "fixtures/temp_dir.h"
#include "platform/files/byte_reader.h"

namespace {

constexpr uint32_t kMin = mt::ExeImage::kMinSize;
constexpr uint32_t kDg = mt::ExeImage::kDataGroup;

// A file of `size` bytes with a recognisable pattern and the given MZ fields.
std::vector<uint8_t> mzWith(size_t size, uint16_t lastPage, uint16_t pages, uint16_t headerParagraphs) {
    std::vector<uint8_t> file(size);
    // Each byte depends on its index, so a copy from the wrong file offset fails the std::equal
    // check below.
    for (size_t i = 0; i < size; ++i) file[i] = uint8_t(i * 7 + i / 251);
    if (size >= 2) file[0] = 'M', file[1] = 'Z';
    // The standard MZ fields: bytes in the last page at 2, page count at 4 and header paragraphs
    // at 8; they are written only when the file has room.
    if (size >= 10) {
        mt::storeLE16(&file[2], lastPage);
        mt::storeLE16(&file[4], pages);
        mt::storeLE16(&file[8], headerParagraphs);
    }
    return file;
}

struct MzCase {
    const char* what;
    size_t fileSize;
    uint16_t lastPage, pages, headerParagraphs;
    bool ok;
    uint32_t start, end;  // expected load module within the file
    const char* log = "";
};

TEST(ExeImageLoad, LoadModuleArithmetic) {
    // The module runs from headerParagraphs * 16 to (pages - 1) * 512 + lastPage, or pages * 512
    // when lastPage is 0, cut at the file size. A partial last page gives 2 * 512 + 16 = 1040.
    // With no pages and lastPage 5 the end wraps to a huge value and is cut to 700. 0x200
    // paragraphs put the start at 8192, past the end at 8 * 512 = 4096.
    const MzCase cases[] = {
        {"partial last page", 1040, 0x10, 3, 2, true, 32, 1040},
        {"full last page", 2000, 0, 2, 2, true, 32, 1024},
        {"more pages than the file holds", 1000, 0, 10, 2, true, 32, 1000},
        {"no pages but a partial page wraps, then is cut", 700, 5, 0, 2, true, 32, 700},
        {"header beyond the module", 4096, 0, 8, 0x200, false, 0, 0,
         "[error] mt.exe: the load module would start at offset 8192, at or after its end at offset 4096\n"},
        {"header exactly at the module's end", 1024, 0, 2, 64, false, 0, 0,
         "[error] mt.exe: the load module would start at offset 1024, at or after its end at offset 1024\n"},
        {"no pages at all", 600, 0, 0, 2, false, 0, 0,
         "[error] mt.exe: the load module would start at offset 32, at or after its end at offset 0\n"},
        {"module larger than the minimum image", kMin + 5000, (kMin + 5000) % 512, (kMin + 5000 + 511) / 512, 2, true,
         32, kMin + 5000},
    };
    for (const MzCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = mzWith(c.fileSize, c.lastPage, c.pages, c.headerParagraphs);
        mt::ExeImage exe;
        testing::internal::CaptureStderr();
        ASSERT_EQ(exe.parse("mt.exe", file), c.ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        if (!c.ok) {
            EXPECT_TRUE(exe.empty());
            continue;
        }
        const auto& image = exe.image();
        const uint32_t moduleSize = c.end - c.start;
        // The image is never smaller than kMin, even for a small module.
        ASSERT_EQ(image.size(), std::max(kMin, moduleSize));
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + moduleSize, file.begin() + c.start));
        EXPECT_TRUE(std::all_of(image.begin() + moduleSize, image.end(), [](uint8_t b) { return b == 0; }));
    }
}

// A copy cut inside its header is told as one, by the size the header's
// first fields give (not as "not an MZ executable"), and sized as one.
TEST(ExeImageLoad, RejectsWhatIsNotAnMzFile) {
    // A short file reports its own size and the 512 bytes its header states; a file that is not MZ
    // reports 0 for both.
    const struct {
        std::vector<uint8_t> file;
        const char* log;
        uint64_t fileSize, statedSize;
    } cases[] = {
        {mzWith(27, 0, 1, 2), "[error] MT.EXE: the file is too short: 27 bytes of the 512 its header gives\n", 27, 512},
        {[] {
             auto f = mzWith(1000, 0, 2, 2);
             f[1] = 'X';
             return f;
         }(),
         "[error] MT.EXE: not an MZ executable\n", 0, 0},
        {{}, "[error] MT.EXE: the file is empty, not an MZ executable\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        mt::ExeImage exe;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(exe.parse("MT.EXE", c.file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_TRUE(exe.empty());
        EXPECT_EQ(exe.fileSize(), c.fileSize);
        EXPECT_EQ(exe.statedSize(), c.statedSize);
    }
}

TEST(ExeImageLoad, FailedLoadKeepsThePreviousImage) {
    mt::ExeImage exe;
    fx::ExeBuilder builder;
    ASSERT_TRUE(exe.parse("mt.exe", builder.bytes()));
    const auto before = exe.image();
    testing::internal::CaptureStderr();
    // The first file is too short and the second has its header past the module; neither touches
    // the image.
    EXPECT_FALSE(exe.parse("mt.exe", mzWith(20, 0, 1, 2)));
    EXPECT_FALSE(exe.parse("mt.exe", mzWith(4096, 0, 8, 0x200)));
    // The captured text is thrown away, only to keep the error lines out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(exe.image(), before);
}

TEST(ExeImageLoad, ReadsThroughTheGameFolderIgnoringCase) {
    fx::GameFolder game;
    fx::ExeBuilder builder;
    builder.dgText(0x0259, "Hello");
    // The file is stored as "Mt.Exe" and loaded as "mt.exe", so the lookup ignores case.
    game.put("Mt.Exe", builder.bytes(0x48000));  // the loader zero-fills the rest
    auto mounted = game.mount();

    mt::ExeImage exe;
    ASSERT_TRUE(exe.load("mt.exe"));
    EXPECT_EQ(exe.image(), builder.image());
    EXPECT_EQ(exe.dgString(0x0259), "Hello");
    EXPECT_TRUE(exe.looksLikeZuveRide());

    // A missing file fails without a message and leaves the image alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(exe.load("other.exe"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(exe.image(), builder.image());
}

class ExeImageRead : public ::testing::Test {
   protected:
    void SetUp() override { exe.setImage(builder.image()); }
    fx::ExeBuilder builder;
    mt::ExeImage exe;
};

// Segment:offset maps to image index (segment - 0x1000) * 16 + offset. 0x1001:3 gives 0x13, and
// 0x66BE:0x000F gives 0x56BEF, the last byte. 0x0FFF:0xFFFF would give 0xFFEF, but a segment below
// 0x1000 is refused.
TEST_F(ExeImageRead, SegmentAddressing) {
    const uint8_t* first = exe.image().data();
    EXPECT_EQ(exe.at(0x0FFF, 0), nullptr);
    EXPECT_EQ(exe.at(0x0FFF, 0xFFFF), nullptr);  // would land inside the image, but the segment lies before it
    EXPECT_EQ(exe.at(0x1000, 0), first);
    EXPECT_EQ(exe.at(0x1001, 3), first + 0x13);
    EXPECT_EQ(exe.at(0x56BF, 0x1360), first + kDg + 0x1360);
    EXPECT_EQ(exe.at(0x66BE, 0x000F), first + kMin - 1);
    EXPECT_EQ(exe.at(0x66BF, 0), nullptr);
    EXPECT_EQ(exe.at(0xFFFF, 0xFFFF), nullptr);
    EXPECT_EQ(uint8_t(*exe.at(0x56BF, 0x1360)), uint8_t(exe.dgString(0x1360)[0]));
}

// A table is returned only when every byte fits. dgTable(0xFFF0, 16) ends exactly at the image
// end, 17 runs one past it, and a size of SIZE_MAX must not wrap into an accepted range.
TEST_F(ExeImageRead, TablesAreWholeOrEmpty) {
    EXPECT_EQ(exe.table(0x5124, 0, 41 * 14).data(), exe.at(0x5124, 0));
    EXPECT_EQ(exe.table(0x5124, 0, 41 * 14).size(), 41u * 14);
    EXPECT_EQ(exe.table(0x66BE, 0x000F, 1).size(), 1u);
    EXPECT_TRUE(exe.table(0x66BE, 0x000F, 2).empty());
    EXPECT_TRUE(exe.table(0x0FFF, 0, 1).empty());
    EXPECT_TRUE(exe.table(0x1000, 0, std::numeric_limits<size_t>::max()).empty());
    EXPECT_EQ(exe.dgTable(0xFFF0, 16).data(), exe.image().data() + kMin - 16);
    EXPECT_TRUE(exe.dgTable(0xFFF0, 17).empty());
    EXPECT_TRUE(exe.dgTable(0, std::numeric_limits<size_t>::max()).empty());
    EXPECT_TRUE(mt::ExeImage().table(0x1000, 0, 1).empty());
}

// DS:FFFF is the image's last byte, index 0x56BEF. Multi-byte reads are little-endian, and bytes
// past the end read as zero.
TEST_F(ExeImageRead, DataGroupReadersStopAtTheImagesEnd) {
    builder.dgBytes(0xFFFC, {0x11, 0x22, 0x33, 0x44});
    exe.setImage(builder.image());
    EXPECT_EQ(exe.dgByte(0xFFFF), 0x44);  // image index 0x56BEF
    EXPECT_EQ(exe.dgWord(0xFFFC), 0x2211);
    EXPECT_EQ(exe.dgDword(0xFFFC), 0x44332211u);
    EXPECT_EQ(exe.dgWord(0xFFFF), 0x0044);  // the missing byte reads as zero
    EXPECT_EQ(exe.dgDword(0xFFFD), 0x00443322u);
    EXPECT_EQ(exe.dgDword(0xFFFF), 0x00000044u);
    EXPECT_EQ(exe.dgString(0xFFFC), "\x11\x22\x33\x44");  // no NUL: cut at the end

    // A default ExeImage has no image, so every read gives null, zero or an empty string.
    const mt::ExeImage none;
    EXPECT_EQ(none.at(0x1000, 0), nullptr);
    EXPECT_EQ(none.dgByte(0), 0);
    EXPECT_EQ(none.dgWord(0), 0);
    EXPECT_EQ(none.dgDword(0), 0u);
    EXPECT_EQ(none.dgString(0), "");
}

// The runtime text need only begin with "MS Run-Time Library", with case mattering, while the
// version text must match exactly, spaces included.
TEST(ExeImageVersion, BothTextsMustMatch) {
    struct Case {
        const char* runtime;
        const char* version;
        bool ok;
    };
    const Case cases[] = {
        {"MS Run-Time Library - Copyright (c) 1990, Microsoft Corp", "MORV Team  V1.0", true},
        {"MS Run-Time Library", "MORV Team  V1.0", true},
        {"MS Run-Time Librarx", "MORV Team  V1.0", false},
        {"MS Run-Time Librar", "MORV Team  V1.0", false},
        {"ms run-time library", "MORV Team  V1.0", false},
        {"", "MORV Team  V1.0", false},
        {"MS Run-Time Library", "MORV Team  V1.0 ", false},
        {"MS Run-Time Library", "MORV Team V1.0", false},
        {"MS Run-Time Library", "MORV Team  V1.1", false},
        {"MS Run-Time Library", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.runtime) + " / " + c.version);
        fx::ExeBuilder builder;
        // An empty dgField first clears the whole field, so a shorter text is not followed by what
        // was there before.
        builder.dgField(fx::ExeBuilder::kRuntimeOffset, "", 64).dgText(fx::ExeBuilder::kRuntimeOffset, c.runtime);
        builder.dgField(fx::ExeBuilder::kVersionOffset, "", 32).dgText(fx::ExeBuilder::kVersionOffset, c.version);
        mt::ExeImage exe;
        exe.setImage(builder.image());
        EXPECT_EQ(exe.looksLikeZuveRide(), c.ok);
    }
    EXPECT_FALSE(mt::ExeImage().looksLikeZuveRide());
}

// ScopedExe puts the builder's image into the global exe() and restores the previous image when it
// leaves scope.
TEST(ExeBuilderFixture, InstallsAndRestoresTheGlobalImage) {
    const auto before = mt::exe().image();
    {
        fx::ExeBuilder builder;
        builder.put16s(0x5382, 0, {0x1234, 0xABCD});
        fx::ScopedExe scoped(builder);
        EXPECT_TRUE(mt::exe().looksLikeZuveRide());
        EXPECT_EQ(mt::loadLE16(mt::exe().at(0x5382, 2)), 0xABCD);
    }
    EXPECT_EQ(mt::exe().image(), before);
    // A two-letter text at 0xFFFE is refused, as is a segment below 0x1000: the builder throws
    // out_of_range instead of cutting the write short.
    EXPECT_THROW(fx::ExeBuilder().dgText(0xFFFE, "ab"), std::out_of_range);
    EXPECT_THROW(fx::ExeBuilder().put8(0x0FFF, 0, 1), std::out_of_range);
}

}  // namespace
