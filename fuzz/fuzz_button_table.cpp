// Button tables in a fuzzed image: the input's first six bytes are the
// segment, the label table and the offset (u16 each); the rest is laid at
// segment:offset and at the label table's place in the data segment. The
// list either loads or stops with the one message, never runs on past its
// segment or the image, and is then hit-tested and drawn.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/ui/buttons.h"
#include "platform/base/error.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"

namespace {

void layAt(std::vector<uint8_t>& image, uint64_t index, const uint8_t* data, size_t size) {
    if (index >= image.size()) return;
    std::memcpy(image.data() + index, data, std::min<uint64_t>(size, image.size() - index));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    static const bool ready = (mt::gfx().init(), true);
    (void)ready;
    const uint16_t segment = mt::loadLE16(data), labels = mt::loadLE16(data + 2), offset = mt::loadLE16(data + 4);
    std::vector<uint8_t> image(mt::ExeImage::kMinSize, 0);
    if (segment >= 0x1000) layAt(image, uint64_t(segment) * 16 + offset - 0x10000, data + 6, size - 6);
    layAt(image, uint64_t(mt::ExeImage::kDataGroup) + labels, data + 6, size - 6);
    mt::exe().setImage(std::move(image));

    std::vector<mt::game::Button> list;
    try {
        list = mt::game::loadButtonList(segment, labels, offset);
    } catch (const mt::FatalError& e) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "button table %04x missing from mt.exe", segment);
        if (e.what() != std::string(expected)) std::abort();
        return 0;
    }
    if (list.size() > 0x10000 / 16) std::abort();

    // A few buttons are enough to reach every drawing path.
    if (list.size() > 16) list.resize(16);
    mt::game::UiState& ui = mt::game::ui();
    ui = {};
    ui.focus = size > 6 ? data[6] % 20 - 2 : -1;
    ui.held = size > 7 ? data[7] & 1 : 0;
    mt::game::uiPointerUpdate(size > 8 ? int8_t(data[8]) * 4 : 0, size > 9 ? int8_t(data[9]) * 2 : 0, list);
    mt::game::uiDrawButtons(list);
    if (!list.empty()) {
        mt::game::uiDrawTitleTab(list[0].label, list[0].x, list[0].y);
        mt::game::uiDrawTextPanel(list[0].label.c_str(), list[0].x, list[0].y, list[0].w, list[0].h);
        mt::game::uiCursorToButton(list.back());
    }
    ui = {};
    return 0;
}
