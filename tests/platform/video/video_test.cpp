/*
 * Tests Video, which turns the 6-bit palette and paged 320x200 indexed memory, optionally overlaid
 * by a higher-resolution layer, into ARGB frames and BMP screenshots. Geometry, band counts and
 * composition are checked without a window. Window tests open SDL's dummy driver with its software
 * renderer and read the output back. Screenshot tests read the written file with PIL when a Python
 * with it is found, and check the failure reasons, some as another user through the fixtures.
 */
#include "platform/video/video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sstream>
#include <vector>

#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"

namespace {

// ---- without a window ----

TEST(VideoPalette, SixBitComponentsWidenToEightBits) {
    mt::VideoMemory vm;
    mt::Video v(vm);
    uint8_t rgb[9] = {63, 32, 0, 1, 16, 0x7F};  // 0x7F is masked to 63
    v.setPalette(rgb, 10, 3);
    uint32_t table[256];
    v.colourTable(table);
    // The expected values match (c << 2) | (c >> 4): 32 gives 128 | 2 = 130, and 16 gives 64 | 1 =
    // 65.
    EXPECT_EQ(table[10], 0xFFFF8200u);  // 63 -> 255, 32 -> 130, 0 -> 0
    EXPECT_EQ(table[11], 0xFF0441FFu);  // 1 -> 4, 16 -> 65, 63 -> 255
    // The last three bytes of rgb are zero, so colour 12 is black.
    EXPECT_EQ(table[12], 0xFF000000u);
}

TEST(VideoGeometry, WithoutRenderer) {
    mt::VideoMemory vm;
    mt::Video v(vm);
    int w, h;
    v.outputSize(w, h);
    EXPECT_EQ(w, 960);
    // With no renderer, the size falls back to 960 x 720.
    EXPECT_EQ(h, 720);
    EXPECT_EQ(v.pageArea(), (mt::IntRect{0, 0, 960, 720}));
    v.aspect = false;
    // Without aspect the page is 16:10: 960 / 1.6 = 600 high, centred at y (720 - 600) / 2 = 60.
    EXPECT_EQ(v.pageArea(), (mt::IntRect{0, 60, 960, 600}));
    v.overrideW = 100, v.overrideH = 50;
    v.outputSize(w, h);
    EXPECT_EQ(w, 320);
    // Overrides below 320 x 200 are raised to that size.
    EXPECT_EQ(h, 200);
    v.overrideW = 1 << 30, v.overrideH = 1 << 30;
    v.outputSize(w, h);
    EXPECT_EQ(w, mt::Video::kMaxSide);
    EXPECT_EQ(h, mt::Video::kMaxSide);
}

TEST(VideoGeometry, WindowSizeFromTheRequest) {
    struct Case {
        int scale, width, height;
        bool aspect;
        int w, h;
    } cases[] = {
        {3, 0, 0, true, 960, 720},
        {3, 0, 0, false, 960, 600},
        {0, 0, 0, true, 320, 240},
        {2, 800, 0, true, 800, 480},
        {2, 800, 600, false, 800, 600},
        // Overflowing requests get a bounded window, not a wrapped size.
        {20000000, 0, 0, true, mt::Video::kMaxSide, mt::Video::kMaxSide},
        {1, 2000000000, 2000000000, true, mt::Video::kMaxSide, mt::Video::kMaxSide},
    };
    // Scale 0 acts as 1. A given width or height replaces only that side, and the other comes from
    // scale: 800 wide with scale 2 and aspect keeps 2 * 240 = 480.
    for (const Case& c : cases) {
        mt::VideoConfig cfg;
        cfg.scale = c.scale, cfg.width = c.width, cfg.height = c.height, cfg.aspect = c.aspect;
        int w, h;
        mt::Video::windowSize(cfg, w, h);
        EXPECT_EQ(w, c.w) << c.scale << " " << c.width;
        EXPECT_EQ(h, c.h) << c.scale << " " << c.width;
    }
}

TEST(VideoGeometry, DestinationRectangles) {
    mt::VideoMemory vm;
    mt::Video v(vm);
    // No layer: the page area of the output.
    EXPECT_EQ(v.destinationIn(1920, 1080), (mt::FloatRect{240, 0, 1440, 1080}));
    v.aspect = false;
    // 1080 * 1.6 = 1728 wide at x (1920 - 1728) / 2 = 96. In the tall 640 x 1000 output, width
    // limits it: 640 / 1.6 = 400 high at y 300.
    EXPECT_EQ(v.destinationIn(1920, 1080), (mt::FloatRect{96, 0, 1728, 1080}));
    EXPECT_EQ(v.destinationIn(640, 1000), (mt::FloatRect{0, 300, 640, 400}));
    v.aspect = true;
    // A window-sized layer fills the whole output.
    mt::HiResLayer* layer = v.activateHiResLayer(0, 0, true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(v.destinationIn(1920, 1080), (mt::FloatRect{0, 0, 1920, 1080}));
    // Rendered at a fixed 1000 x 600 (page area 800 x 600 at x 100): that
    // area lands on the output's page area, margins scaled alike.
    v.overrideW = 1000, v.overrideH = 600;
    layer = v.activateHiResLayer(0, 0, true);
    EXPECT_EQ(layer->area, (mt::IntRect{100, 0, 800, 600}));
    // The output's page area is the whole 1600 x 1200, twice the layer's 800 x 600 area. So the
    // full layer spans 2000 from x -100 * 2 = -200.
    EXPECT_EQ(v.destinationIn(1600, 1200), (mt::FloatRect{-200, 0, 2000, 1200}));
    // A fixed-scale layer is shown in the page area.
    v.overrideW = v.overrideH = 0;
    v.activateHiResLayer(0, 2, false);
    EXPECT_EQ(v.destinationIn(1920, 1080), (mt::FloatRect{240, 0, 1440, 1080}));
    // Layer 0 is not shown while page 1 is displayed.
    v.activateHiResLayer(0, 0, false);
    vm.displayStart = 0x10000;
    EXPECT_EQ(v.displayedLayer(), nullptr);
    EXPECT_EQ(v.destinationIn(1920, 1080), (mt::FloatRect{240, 0, 1440, 1080}));
}

TEST(VideoCompose, ThreadsPerMegapixelAndCore) {
    const struct {
        int w, h, cores, bands;
    } cases[] = {
        {320, 200, 8, 1},     {1999, 1000, 8, 1}, {2000, 1000, 8, 2},    {1920, 1080, 8, 2},
        {3840, 2160, 8, 8},   {16384, 16384, 8, 8}, {16384, 16384, 32, 8}, {3840, 2160, 3, 3},
        {3840, 2160, 1, 1},   {1920, 1080, 1, 1},  {3840, 2160, 0, 1},    {320, 200, 0, 1},
    };
    // The counts match min(w * h / 1000000, cores, 8), at least 1. 2000 x 1000 is exactly 2
    // megapixels, while 1999 x 1000 stays at 1, and zero cores still give 1.
    for (const auto& c : cases)
        EXPECT_EQ(mt::Video::threadsFor(c.w, c.h, c.cores), c.bands) << c.w << "x" << c.h << " on " << c.cores;
    EXPECT_GE(mt::Video::machineCores(), 1);
    // Without a core count, threadsFor is bounded by the machine's cores.
    EXPECT_LE(mt::Video::threadsFor(3840, 2160), mt::Video::machineCores());
}

// A layer with random pixels, coverage and margins over a random page.
void scatter(mt::VideoMemory& vm, mt::HiResLayer& layer, unsigned seed) {
    std::mt19937 rng(seed);
    for (uint8_t& b : vm.mem) b = uint8_t(rng());
    for (uint8_t& b : layer.pixels) b = uint8_t(rng());
    // About a third of the entries are covered, so both the page and the layer show.
    for (uint8_t& b : layer.coverage) b = rng() % 3 == 0;
    for (uint8_t& b : layer.rowShown) b = 1;
    // Every row is shown and the fill bounds span the layer; the caller narrows both.
    layer.fillX0 = 0, layer.fillY0 = 0, layer.fillX1 = layer.width - 1, layer.fillY1 = layer.height - 1;
    // Masked to 6 bits, the palette's legal range.
    for (int i = 0; i < 256 * 3; ++i) vm.palette[size_t(i)] = uint8_t(rng() & 63);
}

// The present's ARGB composition against composeRow through the colour table,
// on both layers, with and without shake, on one thread and in bands.
TEST(VideoCompose, MatchesTheIndexedRowsOnAnyThreadCount) {
    mt::VideoMemory vm;
    mt::Video v(vm);
    v.overrideW = 1333, v.overrideH = 901;  // odd sizes: uneven bands, wide margins
    for (int page : {0, 1}) {
        mt::HiResLayer* layer = v.activateHiResLayer(page, 0, true);
        ASSERT_NE(layer, nullptr);
        scatter(vm, *layer, unsigned(7 + page));
        layer->fillX0 = 40, layer->fillX1 = layer->width - 90, layer->fillY1 = layer->height - 5;
        // Hides one row so the rowShown path is compared too.
        layer->rowShown[3] = 0;
        // displayStart selects the page, so the layer activated for that page is the one composed.
        vm.displayStart = mt::VideoMemory::kPageBase[page];
        uint32_t table[256];
        v.colourTable(table);
        const int w = layer->width, h = layer->height;
        // No shake, both offsets (4 + 320), and a negative offset.
        for (int32_t shake : {0, 4 + 320, -8}) {
            vm.shakeOffset = shake;
            std::vector<uint32_t> expect(size_t(w) * h), got(size_t(w) * h);
            std::vector<uint8_t> row(static_cast<size_t>(w));
            for (int y = 0; y < h; ++y) {
                v.composeRow(*layer, y, row.data());
                // The reference image: indexed rows from composeRow through the same colour table.
                for (int x = 0; x < w; ++x) expect[size_t(y) * w + x] = table[row[size_t(x)]];
            }
            for (int threads : {1, 2, 5, 8}) {
                // got is zeroed each pass, so a band that was never written shows as a mismatch.
                std::fill(got.begin(), got.end(), 0u);
                v.composeArgb(reinterpret_cast<uint8_t*>(got.data()), w * 4, table, threads);
                EXPECT_EQ(got, expect) << "page " << page << " shake " << shake << ", " << threads << " threads";
            }
        }
    }
}

TEST(VideoCompose, PlainPageWrapsAtTheEndOfVideoMemory) {
    mt::VideoMemory vm;
    mt::Video v(vm);
    // Colour i gets red i & 63, so colours 5 and 9 differ in the table.
    for (int i = 0; i < 256; ++i) vm.palette[size_t(i) * 3] = uint8_t(i & 63);
    vm.displayStart = 0x10000;
    vm.shakeOffset = 0x30000 - 1;  // sample 0x3FFFF, then wrap to 0
    vm.mem[0x3FFFF] = 5;
    vm.mem[0] = 9;
    uint32_t table[256];
    v.colourTable(table);
    std::vector<uint32_t> out(320 * 200);
    v.composeArgb(reinterpret_cast<uint8_t*>(out.data()), 320 * 4, table, 1);
    // Page 1 plus the shake points at the last byte, 0x3FFFF.
    EXPECT_EQ(out[0], table[5]);
    EXPECT_EQ(out[1], table[9]);
}

// ---- with a window (SDL's dummy video driver, software renderer) ----

class Window : public testing::Test {
   protected:
    mt::VideoMemory vm;
    mt::Video v{vm};

    void open(int scale, bool aspect) {
        // SDL is set up per test and quit in TearDown, so every window starts fresh.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        mt::VideoConfig cfg;
        cfg.scale = scale;
        cfg.aspect = aspect;
        ASSERT_TRUE(v.init(cfg));
    }
    void TearDown() override {
        v.shutdown();
        SDL_Quit();
    }
    std::vector<uint32_t> readBack(int& w, int& h) {
        SDL_GetRendererOutputSize(v.renderer(), &w, &h);
        std::vector<uint32_t> px(size_t(w) * h);
        // Reads the renderer output as ARGB8888 rows that are w * 4 bytes apart.
        EXPECT_EQ(SDL_RenderReadPixels(v.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
        return px;
    }
};

TEST_F(Window, PresentedPageReadsBack) {
    // The page memory is zero, so every pixel other than the two set is colour 0.
    open(2, false);  // 640 x 400, two output pixels a page pixel
    uint8_t red[3] = {63, 0, 0}, blue[3] = {0, 0, 32};
    v.setPalette(red, 1, 1);
    v.setPalette(blue, 2, 1);
    vm.mem[0] = 1;
    vm.mem[199 * 320 + 319] = 2;
    v.present(false);
    int w, h;
    std::vector<uint32_t> px = readBack(w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 400);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    // Page pixel (0, 0) covers the 2 x 2 block from output (0, 0); column 2 is page pixel 1,
    // black.
    EXPECT_EQ(px[size_t(1) * w + 1], 0xFFFF0000u);
    EXPECT_EQ(px[2], 0xFF000000u);
    // Blue 32 widens to 0x82.
    EXPECT_EQ(px[size_t(399) * w + 639], 0xFF000082u);
    // present clears dirty, so the second call finds nothing to draw.
    EXPECT_FALSE(v.dirty());
    uint32_t frames = v.stats.frames;
    v.present(false);  // nothing changed: nothing presented
    EXPECT_EQ(v.stats.frames, frames);
}

TEST_F(Window, AspectLeavesBlackBars) {
    open(2, true);  // 640 x 480
    v.setWindowSize(800, 480);
    uint8_t white[3] = {63, 63, 63};
    v.setPalette(white, 0, 1);
    v.present(false);
    int w, h;
    std::vector<uint32_t> px = readBack(w, h);
    ASSERT_EQ(w, 800);
    EXPECT_EQ(px[size_t(240) * w + 79], 0xFF000000u);  // bar
    // At 800 x 480 the 4:3 page is 640 wide, leaving 80-pixel bars, so columns 80..719 are page.
    EXPECT_EQ(px[size_t(240) * w + 80], 0xFFFFFFFFu);  // page from x 80
    EXPECT_EQ(px[size_t(240) * w + 719], 0xFFFFFFFFu);
    EXPECT_EQ(px[size_t(240) * w + 720], 0xFF000000u);
}

TEST_F(Window, LayerShowsWhereCovered) {
    open(2, true);
    mt::HiResLayer* layer = v.activateHiResLayer(0, 0, false);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->width, 640);
    ASSERT_EQ(layer->height, 480);
    uint8_t pal[6] = {0, 63, 0, 63, 63, 0};
    v.setPalette(pal, 3, 2);
    vm.mem[0] = 3;           // page pixel (0, 0): green
    vm.mem[1] = 3;           // page pixel (1, 0): green, but covered
    layer->coverage[1] = 1;  // covered: the layer shows in columns 2..3
    layer->row(0)[2] = 4;    // yellow
    v.present(false);
    EXPECT_EQ(v.textureWidth(), 640);
    int w, h;
    std::vector<uint32_t> px = readBack(w, h);
    // Output column 0 is page pixel 0, uncovered, so the page's green shows.
    EXPECT_EQ(px[0], 0xFF00FF00u);
    EXPECT_EQ(px[2], 0xFFFFFF00u);
    EXPECT_EQ(px[3], 0xFF000000u);  // layer pixel 0: palette 0
}

TEST_F(Window, FullscreenAndCapture) {
    open(1, true);
    v.toggleFullscreen();
    EXPECT_TRUE(v.fullscreen);
    // Toggling marks the frame dirty, so the next present redraws at the new size.
    EXPECT_TRUE(v.dirty());
    EXPECT_TRUE(SDL_GetWindowFlags(v.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    v.toggleFullscreen();
    EXPECT_FALSE(SDL_GetWindowFlags(v.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(v.captureMouse(true));
    // captureMouse returns whether the mouse is captured afterwards.
    EXPECT_FALSE(v.captureMouse(false));
    v.switchRelativeMode = [](bool) { return false; };
    // When the relative-mode switch fails, capture is reported false and not kept.
    EXPECT_FALSE(v.captureMouse(true));
    EXPECT_FALSE(v.mouseCaptured());
}

// ---- screenshots, checked with a real image reader ----

// A Python that has PIL (Debian's python3-pil); empty when there is none, and
// the tests that need it are skipped.
std::string python() {
    for (const char* p : {"/usr/bin/python3", "python3"}) {
        std::string cmd = std::string(p) + " -c 'import PIL' >/dev/null 2>&1";
        // std::system returns 0 only if the import worked, so the first interpreter with PIL is
        // used.
        if (std::system(cmd.c_str()) == 0) return p;
    }
    return "";
}

// Runs a PIL script on `path`; its standard output.
std::string pil(const std::string& py, const std::string& path, const std::string& script) {
    fx::TempDir d;
    // The script opens path as im, then runs the given lines; their printed output is returned.
    auto file = d.write("read.py", "from PIL import Image\nim = Image.open('" + path + "')\n" + script);
    std::string out;
    FILE* f = popen((py + " " + file.string()).c_str(), "r");
    if (!f) return out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    pclose(f);
    return out;
}

TEST(Screenshot, PageIsAnIndexedBmpWithThePalette) {
    std::string py = python();
    if (py.empty()) GTEST_SKIP() << "no python3 with PIL";
    mt::VideoMemory vm;
    mt::Video v(vm);
    uint8_t pal[6] = {63, 32, 1, 0, 16, 63};
    v.setPalette(pal, 200, 2);
    vm.mem[0x10000 + 0] = 200;
    vm.mem[0x10000 + 199 * 320 + 319] = 201;
    vm.mem[0x10000 + 5 * 320 + 7] = 77;
    vm.displayStart = 0x10000;
    fx::TempDir dir;
    std::string path = dir.str() + "/shot.bmp";
    ASSERT_TRUE(v.saveScreenshot(path));
    std::string out = pil(py, path,
                          "p = im.getpalette()\n"
                          "print(im.format, im.mode, im.size[0], im.size[1])\n"
                          "print(im.getpixel((0, 0)), im.getpixel((319, 199)), im.getpixel((7, 5)), "
                          "im.getpixel((1, 0)))\n"
                          "print(p[600], p[601], p[602], p[603], p[604], p[605])\n");
    // Page 1 is displayed, so its bytes are the picture. Colours 200 and 201 start at index 200 *
    // 3 = 600 in PIL's flat palette and widen as in the colour table.
    EXPECT_EQ(out, "BMP P 320 200\n200 201 77 0\n255 130 4 0 65 255\n");
}

TEST(Screenshot, LayerShotHasTheLayerSize) {
    std::string py = python();
    if (py.empty()) GTEST_SKIP() << "no python3 with PIL";
    mt::VideoMemory vm;
    mt::Video v(vm);
    v.overrideW = 643, v.overrideH = 481;  // a width that is no multiple of 4
    mt::HiResLayer* layer = v.activateHiResLayer(0, 0, false);
    ASSERT_NE(layer, nullptr);
    vm.mem[0] = 9;
    layer->coverage[319] = 1;
    // columnMap gives the layer column where page column 319 starts; covering it and painting
    // there puts 42 at (right, 0).
    int right = layer->columnMap[319];
    layer->row(0)[size_t(right)] = 42;
    fx::TempDir dir;
    std::string path = dir.str() + "/layer.bmp";
    ASSERT_TRUE(v.saveScreenshot(path));
    std::ostringstream script;
    script << "print(im.mode, im.size[0], im.size[1], im.getpixel((" << layer->area.x << ", 0)), im.getpixel((" << right
           << ", 0)), im.getpixel((" << layer->width - 1 << ", " << layer->height - 1 << ")))\n";
    std::ostringstream expect;
    // The expected line: mode P at the layer size; page pixel 0's colour 9 at area.x; 42 at right;
    // and 0 at the far corner.
    expect << "P " << layer->width << " " << layer->height << " 9 42 0\n";
    EXPECT_EQ(pil(py, path, script.str()), expect.str());
}

TEST(Screenshot, UnwritablePathFails) {
    mt::VideoMemory vm;
    mt::Video v(vm);
    fx::TempDir dir;
    // A missing folder makes saveScreenshot return false, not throw.
    EXPECT_FALSE(v.saveScreenshot(dir.str() + "/missing/folder/shot.bmp"));
}

// A failure says its reason, known as it is, not only "could not write the file".
TEST(Screenshot, AShotThatCannotBeWrittenSaysWhy) {
    struct Case {
        const char* what;
        std::function<std::string(const std::filesystem::path& dir)> make;  // the shot's path
        bool asPlayer;
        std::string why;
    };
    const Case cases[] = {
        {"a missing folder", [](const std::filesystem::path& d) { return (d / "missing" / "shot.bmp").string(); },
         false, "No such file or directory"},
        {"a folder under the name",
         [](const std::filesystem::path& d) {
             std::filesystem::create_directory(d / "shot.bmp");
             return (d / "shot.bmp").string();
         },
         false, "the file is a folder"},
        {"a folder the player may not write",
         [](const std::filesystem::path& d) {
             std::filesystem::create_directory(d / "theirs");
             fx::giveToPlayer(d, false);
             // When the player is the same user, the owner's write bit is removed instead, so the
             // folder still refuses writes.
             if (!fx::playerIsAnotherUser())
                 std::filesystem::permissions(d / "theirs",
                                              std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
             return (d / "theirs" / "shot.bmp").string();
         },
         true, "Permission denied"},
        {"a read-only picture under the name",
         [](const std::filesystem::path& d) {
             const auto p = d / "shot.bmp";
             fx::writeFile(p, std::vector<uint8_t>{'m', 'i', 'n', 'e'});
             fx::giveToPlayer(d);
             fx::makeReadOnly(p);
             return p.string();
         },
         true, "the file is read-only"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const std::string path = k.make(dir.path());
        auto body = [&] {
            mt::VideoMemory vm;
            mt::Video v(vm);
            std::string why;
            return v.saveScreenshot(path, &why) ? std::string("saved") : why;
        };
        // asPlayer runs the save as the player, so ownership and permission checks apply to it.
        EXPECT_EQ(k.asPlayer ? fx::asPlayer(body) : body(), k.why);
    }
}

// Past a file-size limit (its signal ignored, as the program does) the
// write fails with its reason.
TEST(Screenshot, AFileSizeLimitIsToldAsSuch) {
    fx::TempDir dir;
    fx::giveToPlayer(dir.path());
    const std::string path = dir.str() + "/shot.bmp";
    const std::string why = fx::asPlayer([&] {
        // 1000 bytes is far below the 64000 pixel bytes alone, so the write stops partway.
        const rlimit limit{1000, 1000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
        // Left at its default, SIGXFSZ would end the process, so the write never returns EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        mt::VideoMemory vm;
        mt::Video v(vm);
        std::string reason;
        return v.saveScreenshot(path, &reason) ? std::string("saved") : reason;
    });
    EXPECT_EQ(why, "File too large");
}

// Without a caller to tell it (F12), the failure is a warning with the reason.
TEST(Screenshot, AnUntoldFailureIsAWarning) {
    mt::VideoMemory vm;
    mt::Video v(vm);
    fx::TempDir dir;
    const std::string path = dir.str() + "/missing/shot.bmp";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(v.saveScreenshot(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // With no reason pointer, the reason goes to stderr as a single warn line that also gives the
    // 320x200 size.
    EXPECT_EQ(err, "[warn] screenshot " + path + " (320x200): No such file or directory\n");
}

}  // namespace
