#pragma once
// The sprites of the 3D view: soldiers, their headgear, muzzle flashes,
// explosions, impact puffs and a few textures are run-length-encoded frames
// of the original game, not models. They are loaded once into named sets
// (one image per animation frame and view rotation) and drawn scaled around
// a screen point with mt::spriteScaled on the current 2D target (page or
// layer). The soldier billboards (billboard.h) pick from the sets. Main
// thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mt::render {

// A frame's ".rlx" companion: where the frame stands and where its head is.
struct SpriteMeta {
    int16_t value0 = 0;  // not used by the drawing
    int16_t anchorX = 0;
    int16_t anchorY = 0;
    uint8_t headgearFrame = 0;
    uint8_t headgearOrder = 0;  // above 128: the headgear is drawn before the body
    int16_t headX = 0;
    int16_t headY = 0;
};

// One frame in one rotation.
struct SpriteImage {
    std::vector<uint8_t> bytes;  // the ".rle" file; empty when missing or damaged
    SpriteMeta meta;             // all 0 without a ".rlx" file
    bool hasMeta = false;

    bool empty() const { return bytes.empty(); }
    std::span<const uint8_t> frame() const { return bytes; }
    // From the first four bytes; 0 x 0 when shorter.
    int width() const;
    int height() const;
};

// Frame f in rotation r is images[f * 8 + r].
struct SpriteSet {
    std::string name;
    int frameCount = 0;
    std::vector<SpriteImage> images;
};

constexpr int kSpriteRotations = 8;

enum class SpriteTexture : int { Jungle = 0, Bush = 1, Grass = 2, Impact = 3 };

// Installs the billboard drawer as the renderer's sprite callback (on every
// call) and loads every set, the textures and the muzzle flashes once.
// Missing files leave their images empty; a frame that does not hold its
// rows is left out with a warning naming the file and its archive. Always
// true: a sprite left out only draws nothing.
bool spritesLoad();
// Empties the sets, textures and muzzle flashes; the drawer stays installed.
void spritesFree();
bool spritesLoaded();

// The image of frame (0-based) in rotation 0..7 of a set; null for an
// unknown set, a frame or rotation out of range, or an empty image.
const SpriteImage* spriteFrame(std::string_view set, int frame, int rotation);
// The set itself, or null.
const SpriteSet* spriteSet(std::string_view set);
// A texture's ".rle" bytes; empty when missing.
std::span<const uint8_t> spriteTexture(SpriteTexture t);
// Muzzle-flash image r (0..7): frame 1 of "fxmu" in rotation r + 1; an empty
// image for any other r.
const SpriteImage& muzzleFlashImage(int r);

// The file of frame f (0-based) in rotation r (0-based): "usf3r7.rle" for ("us", 2, 6).
std::string spriteFileName(std::string_view set, int frame, int rotation, std::string_view ext = ".rle");

// The three drawers. s is a scale in 1/256 (256 draws the image at its own
// size); an empty image draws nothing. They draw with the 2D state's remap.
// Centred on (x, y), at least 1 x 1.
void sprDrawCentered(int x, int y, int s, std::span<const uint8_t> image);
// Standing on (x, y); nothing at detail 0.
void sprDrawBottomCentered(int x, int y, int s, std::span<const uint8_t> image);
// Standing on (x, y) with x snapped to a multiple of 8, no larger than the
// image's native size on the current target; nothing at detail 0..3.
void sprDrawClippedBottom(int x, int y, int s, std::span<const uint8_t> image);

// (size x s) >> 8 as the original's 16-bit register held it.
int16_t spriteScaledSize(int size, int s);

}  // namespace mt::render
