/*
 * Decodes Creative Voice files built by a test writer into 16-bit PCM. The tests check rate,
 * channel count, sample values and repeat loops, and how bad or odd blocks are logged and skipped.
 * Helpers wrap decodeVoc with a pass or fail expectation and optional capture of standard error. A
 * parameterised suite also compares the decoder with files that the sox command-line tool writes
 * and reads back, and skips itself when sox is absent.
 */
#include "audio/voc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "fixtures/voc_writer.h"

using mt::audio::decodeVoc;
using mt::audio::PcmSound;

namespace {

// Checks decodeVoc's return value against expectOk and hands back whatever it left in the sound,
// even on failure.
PcmSound decode(const std::vector<uint8_t>& bytes, bool expectOk = true) {
    PcmSound s;
    EXPECT_EQ(decodeVoc(bytes.data(), bytes.size(), s), expectOk);
    return s;
}

// Decodes with standard error captured and returns what was logged.
std::string decodeLogged(const std::vector<uint8_t>& bytes, PcmSound& s, bool expectOk = true) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(decodeVoc(bytes.data(), bytes.size(), s), expectOk);
    return testing::internal::GetCapturedStderr();
}

// Bytes first, first+1, and so on, wrapping past 255, so neighbouring samples differ.
std::vector<uint8_t> ramp(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(first + i);
    return v;
}

TEST(VocDecode, SoundBlockGivesEightBitMonoAtTheTimeConstantsRate) {
    // A time constant of 0xA6 gives 1000000 / (256 - 166) = 1000000 / 90 Hz.
    auto s = decode(fx::VocWriter().sound(0xA6, std::vector<uint8_t>(998, 0x80)).end().bytes());
    EXPECT_EQ(s.samples.size(), 998u);
    EXPECT_EQ(s.channels, 1);
    EXPECT_DOUBLE_EQ(s.rate, 1000000.0 / 90);
    EXPECT_FALSE(s.loops());

    s = decode(fx::VocWriter().sound(0x83, {0x80, 0xFF, 0x00, 0x81}).end().bytes());
    // Unsigned 8-bit samples are centred and shifted up 8 bits: 0x80 gives 0, 0xFF gives 127 * 256
    // = 32512, 0x00 gives -32768, and 0x81 gives 256.
    EXPECT_EQ(s.samples, (std::vector<int16_t>{0, 32512, -32768, 256}));
}

TEST(VocDecode, ExtendedHeaderGivesTheNextSoundBlockItsRateAndChannels) {
    // 256000000 / (65536 - 49536) = 16000, halved for stereo.
    auto s = decode(fx::VocWriter().extended(49536, 0, 1).sound(0, {0x80, 0x90, 0xA0, 0xB0}).end().bytes());
    EXPECT_EQ(s.channels, 2);
    EXPECT_DOUBLE_EQ(s.rate, 8000);
    // Four interleaved bytes over two channels make two frames.
    EXPECT_EQ(s.frames(), 2u);

    // The header is used up: a second sound block is mono again and skipped.
    PcmSound t;
    auto log =
        decodeLogged(fx::VocWriter().extended(49536, 0, 1).sound(0, {1, 2}).sound(0x83, {3, 4}).end().bytes(), t);
    EXPECT_EQ(t.samples.size(), 2u);
    EXPECT_NE(log.find("VOC: channel count changes between blocks, block skipped"), std::string::npos);
}

TEST(VocDecode, NewSoundDataBlocks) {
    auto s = decode(fx::VocWriter().newSound(22050, 16, 1, 4, fx::pcm16({1, -2, 32767, -32768})).end().bytes());
    EXPECT_EQ(s.samples, (std::vector<int16_t>{1, -2, 32767, -32768}));
    EXPECT_DOUBLE_EQ(s.rate, 22050);

    // 16-bit: up to the last whole sample; channels 0 counts as 1; a
    // continuation block keeps the 16-bit format.
    auto bytes = fx::pcm16({10, 20, 30});
    bytes.push_back(0x7F);
    // The trailing 0x7F is half a 16-bit sample and is dropped; the continuation then adds 40.
    s = decode(fx::VocWriter().newSound(8000, 16, 0, 4, bytes).more(fx::pcm16({40})).end().bytes());
    EXPECT_EQ(s.samples, (std::vector<int16_t>{10, 20, 30, 40}));
    EXPECT_EQ(s.channels, 1);

    s = decode(fx::VocWriter().newSound(44100, 8, 2, 0, {0x80, 0x00, 0xFF, 0x80}).end().bytes());
    EXPECT_EQ(s.channels, 2);
    // 8-bit stereo uses the same centring as sound blocks, with the two channels interleaved.
    EXPECT_EQ(s.samples, (std::vector<int16_t>{0, -32768, 32512, 0}));

    PcmSound t;
    // Four-bit data fails the decode, and the log names the format and bit count.
    auto log = decodeLogged(fx::VocWriter().newSound(8000, 4, 1, 1, {1, 2, 3}).end().bytes(), t, false);
    EXPECT_NE(log.find("VOC: format 1/4-bit not supported"), std::string::npos);
}

TEST(VocDecode, SilenceAndContinuation) {
    auto s = decode(fx::VocWriter().silence(99, 0x83).end().bytes());
    // A silence length of 99 yields 100 zero samples, one more than the field. The rate follows
    // the same time-constant formula as sound blocks.
    EXPECT_EQ(s.samples, std::vector<int16_t>(100, 0));
    EXPECT_DOUBLE_EQ(s.rate, 1000000.0 / (256 - 0x83));

    // Silence after stereo audio counts frames.
    s = decode(fx::VocWriter().extended(49536, 0, 1).sound(0, {0x90, 0x90}).silence(2, 0).end().bytes());
    // Length 2 means 3 frames, which at two channels are 6 samples, after the 2 stereo samples.
    EXPECT_EQ(s.samples.size(), 2u + 6u);

    s = decode(fx::VocWriter().sound(0x83, {0x81}).more({0x82, 0x83}).end().bytes());
    // The continuation appends to the sound block's data in the same format.
    EXPECT_EQ(s.samples, (std::vector<int16_t>{256, 512, 768}));

    // A continuation with nothing to continue is ignored.
    s = decode(fx::VocWriter().more({0x90}).silence(0, 0x83).end().bytes());
    // Only the silence sample remains: length 0 gives one sample.
    EXPECT_EQ(s.samples.size(), 1u);
}

TEST(VocDecode, RepeatBlocks) {
    auto s = decode(
        fx::VocWriter().sound(0x83, ramp(10)).repeatStart(0xFFFF).sound(0x83, ramp(5)).repeatEnd().end().bytes());
    // A count of 0xFFFF loops forever. The repeated part is kept once, and the loop spans its
    // samples, 10 to 15.
    EXPECT_EQ(s.samples.size(), 15u);
    ASSERT_TRUE(s.loops());
    EXPECT_EQ(s.loopStart, 10u);
    EXPECT_EQ(s.loopEnd, 15u);

    s = decode(fx::VocWriter().repeatStart(2).sound(0x83, ramp(100)).repeatEnd().end().bytes());
    // Count 2 plays the part three times, 100 samples each, each pass a copy of the first.
    ASSERT_EQ(s.samples.size(), 300u);
    EXPECT_EQ(s.samples[200], s.samples[0]);
    EXPECT_EQ(s.samples[299], s.samples[99]);
    EXPECT_FALSE(s.loops());

    // Count 0 plays once; a repeat end without a start does nothing.
    s = decode(fx::VocWriter().repeatStart(0).sound(0x83, ramp(7)).repeatEnd().repeatEnd().end().bytes());
    // The seven samples come out once, and the second repeat end has no open start to close.
    EXPECT_EQ(s.samples.size(), 7u);
    EXPECT_FALSE(s.loops());
}

TEST(VocDecode, RepeatThatWouldAskForGigabytesIsCapped) {
    PcmSound s;
    auto log = decodeLogged(fx::VocWriter()
                                .repeatStart(0xFFFE)
                                .sound(0x83, std::vector<uint8_t>(60000, 0x90))
                                .repeatEnd()
                                .sound(0x83, {0x80})
                                .end()
                                .bytes(),
                            s);
    // 0xFFFE repeats of 60000 samples would need about 3.9 billion samples, so the output stops at
    // kVocMaxSamples and the log says the limit would be exceeded.
    EXPECT_EQ(s.samples.size(), mt::audio::kVocMaxSamples);
    EXPECT_NE(log.find("exceed"), std::string::npos);
}

TEST(VocDecode, FormatChangesBetweenBlocks) {
    PcmSound s;
    auto log = decodeLogged(fx::VocWriter()
                                .sound(0x83, ramp(4))
                                .newSound(22050, 16, 2, 4, fx::pcm16({1, 2, 3, 4}))
                                .more(fx::pcm16({5, 6}))  // continues the skipped block: ignored
                                .sound(0xA6, ramp(3))
                                .end()
                                .bytes(),
                            s);
    // 4 samples from the first block plus 3 from the last. The stereo block and its continuation
    // are dropped. The 11111 Hz block is kept with a warning, and the first block's 8000 Hz rate
    // stays.
    EXPECT_EQ(s.samples.size(), 7u);
    EXPECT_EQ(s.channels, 1);
    EXPECT_DOUBLE_EQ(s.rate, 1000000.0 / (256 - 0x83));
    EXPECT_NE(log.find("VOC: channel count changes between blocks, block skipped"), std::string::npos);
    EXPECT_NE(log.find("VOC: sample rate changes between blocks (8000 -> 11111 Hz)"), std::string::npos);
}

TEST(VocDecode, CompressedBlocksAreSkipped) {
    PcmSound s;
    // The only sound block is packed, so nothing decodes and the result is false.
    auto log = decodeLogged(fx::VocWriter().sound(0x83, ramp(50), 1).end().bytes(), s, false);
    EXPECT_NE(log.find("VOC: compressed data (pack 1) not supported"), std::string::npos);

    // A pack value in the extended header skips the sound block it applies to; the plain block
    // after it still decodes.
    log = decodeLogged(fx::VocWriter().extended(49536, 2, 0).sound(0, ramp(4)).sound(0x83, ramp(3)).end().bytes(), s);
    EXPECT_NE(log.find("VOC: compressed data (pack 2) not supported"), std::string::npos);
    EXPECT_EQ(s.samples.size(), 3u);
}

TEST(VocDecode, IgnoredAndShortBlocks) {
    // Block types the decoder does not use are passed over, and blocks shorter than their fixed
    // header give nothing. Everything after the end block is ignored, which leaves one sample.
    auto s = decode(fx::VocWriter()
                        .block(4, {1, 0})
                        .block(5, {'h', 'i', 0})
                        .block(200, ramp(9))
                        .block(1, {0x83})    // too short for its header
                        .block(3, {1, 0})    // too short
                        .block(9, ramp(11))  // too short
                        .sound(0x83, {0x90})
                        .end()
                        .sound(0x83, {0x90})  // after the end block
                        .bytes());
    EXPECT_EQ(s.samples.size(), 1u);
}

TEST(VocDecode, FileEndingInsideABlockDecodesUpToThere) {
    auto bytes = fx::VocWriter().sound(0x83, ramp(20)).bytes();
    bytes.resize(bytes.size() - 5);
    PcmSound s;
    auto log = decodeLogged(bytes, s);
    // Cutting 5 bytes off a 20-byte sound block keeps the first 15 samples and logs the cut.
    EXPECT_EQ(s.samples.size(), 15u);
    EXPECT_NE(log.find("file ends inside"), std::string::npos);

    // A size field claiming 16 MiB on a short block.
    s = decode(fx::VocWriter().block(1, {0x83, 0, 0x90, 0x91}, 0xFFFFFF).bytes());
    // Only four bytes follow the size field: the two header bytes and two samples.
    EXPECT_EQ(s.samples.size(), 2u);

    // No end block and no partial header: no warning needed.
    log = decodeLogged(fx::VocWriter().sound(0x83, ramp(3)).bytes(), s);
    EXPECT_EQ(s.samples.size(), 3u);
    EXPECT_EQ(log, "");

    // The lone terminator byte ends files cleanly, as real files end.
    auto ended = fx::VocWriter().sound(0x83, ramp(3)).end().bytes();
    // The writer's end block is a single zero byte here.
    ASSERT_EQ(ended.back(), 0);
    log = decodeLogged(ended, s);
    EXPECT_EQ(s.samples.size(), 3u);
    EXPECT_EQ(log, "");

    // Two bytes of a block header are still a cut file.
    auto cut = fx::VocWriter().sound(0x83, ramp(3)).bytes();
    // A block type and one more byte are too few for the full block header.
    cut.push_back(1);
    cut.push_back(5);
    log = decodeLogged(cut, s);
    EXPECT_NE(log.find("file ends inside a block header"), std::string::npos) << log;
}

TEST(VocDecode, HeaderChecks) {
    const auto good = fx::VocWriter().sound(0x83, ramp(3)).end().bytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"25 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 25)});
    auto magic = good;
    magic[19] = 'E';
    cases.push_back({"wrong magic", magic});
    auto low = good;
    // In these small files byte 20 holds the first-block offset; both 25 and the file's own size
    // are refused.
    low[20] = 25;
    cases.push_back({"offset 25", low});
    auto high = good;
    high[20] = uint8_t(good.size());
    cases.push_back({"offset at the end", high});
    cases.push_back({"no blocks", fx::VocWriter().end().bytes()});
    // Each damaged case must fail and leave the sound cleared, even though it starts out holding
    // two samples.
    for (const auto& c : cases) {
        PcmSound s;
        s.samples = {1, 2};
        EXPECT_FALSE(decodeVoc(c.bytes.data(), c.bytes.size(), s)) << c.what;
        EXPECT_TRUE(s.samples.empty()) << c.what;
        EXPECT_EQ(s.rate, 0) << c.what;
    }
    PcmSound s;
    // A null buffer of length 0 fails too.
    EXPECT_FALSE(decodeVoc(nullptr, 0, s));

    // A larger first-block offset skips what lies between.
    auto padded = decode(fx::VocWriter(40).sound(0x83, ramp(2)).end().bytes());
    EXPECT_EQ(padded.samples.size(), 2u);
}

TEST(VocLoad, SharesTheDecodedSoundOrNull) {
    auto bytes = fx::VocWriter().sound(0x83, ramp(5)).end().bytes();
    // loadVoc takes a byte vector and a name for its log lines and returns a shared sound.
    auto s = mt::audio::loadVoc(bytes, "sfx01.voc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->samples.size(), 5u);

    testing::internal::CaptureStderr();
    // Thirty zero bytes fail the header check, so null comes back and the log names the file.
    EXPECT_EQ(mt::audio::loadVoc(std::vector<uint8_t>(30, 0), "sfx02.voc"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("sfx02.voc"), std::string::npos);
}

// Files written by a real encoder, checked sample by sample against what the
// same tool reads back from them.
struct SoxCase {
    int rate;
    int bits;
    int channels;
    const char* synth;
};

class VocFromSox : public testing::TestWithParam<SoxCase> {};

TEST_P(VocFromSox, MatchesWhatSoxReadsBack) {
    // Skipped rather than failed when sox is not on the path.
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    const auto& c = GetParam();
    fx::TempDir dir;
    const std::string voc = (dir.path() / "in.voc").string();
    const std::string raw = (dir.path() / "out.raw").string();
    const std::string encoding = c.bits == 8 ? "unsigned" : "signed";
    // The first sox call synthesises the tone into a VOC file at the case's rate, channel count
    // and bit depth, using unsigned encoding for 8 bits and signed for 16.
    std::string cmd = "sox -q -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) + " -b " +
                      std::to_string(c.bits) + " -e " + encoding + " '" + voc + "' synth " + c.synth;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // The second call converts the VOC file to raw signed 16-bit little-endian samples, the same
    // form the decoder produces.
    cmd = "sox -q '" + voc + "' -t raw -e signed -b 16 -L '" + raw + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // The third call writes the rate sox reads from the file into a side file.
    cmd = "sox --i -r '" + voc + "' > '" + raw + ".rate'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const auto file = fx::readAll(voc);
    const auto expected = fx::readAll(raw);
    const double soxRate = std::atof(fx::readText(raw + ".rate").c_str());

    PcmSound s;
    testing::internal::CaptureStderr();  // the encoder's 16-bit files carry a short size field
    const bool ok = decodeVoc(file.data(), file.size(), s, "in.voc");
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok);
    EXPECT_EQ(s.channels, c.channels);
    // Rates may differ by up to half a hertz, since each side works its rate out from the file's
    // header fields.
    EXPECT_NEAR(s.rate, soxRate, 0.5);
    ASSERT_EQ(s.samples.size() * 2, expected.size());
    // Each pair of raw bytes forms one little-endian 16-bit sample.
    for (size_t i = 0; i < s.samples.size(); ++i)
        ASSERT_EQ(s.samples[i], int16_t(expected[2 * i] | (expected[2 * i + 1] << 8))) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Encodings, VocFromSox,
                         testing::Values(SoxCase{8000, 8, 1, "0.1 sine 440"}, SoxCase{11025, 8, 1, "0.1 sine 300"},
                                         SoxCase{22050, 8, 1, "0.05 square 500"},
                                         SoxCase{16000, 8, 2, "0.05 sine 440 sine 660"},
                                         SoxCase{8000, 16, 1, "0.1 sine 440"}, SoxCase{22050, 16, 1, "0.05 sine 700"},
                                         SoxCase{44100, 16, 1, "0.05 sawtooth 220"},
                                         SoxCase{44100, 16, 2, "0.03 sine 440 sine 880"}),
                         [](const testing::TestParamInfo<SoxCase>& i) {
                             // Names instances like 8000Hz_8bit_1ch.
                             return std::to_string(i.param.rate) + "Hz_" + std::to_string(i.param.bits) + "bit_" +
                                    std::to_string(i.param.channels) + "ch";
                         });

}  // namespace
