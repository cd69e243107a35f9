#pragma once
// Little-endian access to the 64 KB DS image by 16-bit offset. Offsets wrap
// at 65536 as the original's did, so no offset taken from model data can
// reach outside the image.
#include <cstdint>

namespace mt::render {

class DsView {
   public:
    explicit DsView(uint8_t* base) : p_(base) {}

    uint8_t b(uint16_t off) const { return p_[off]; }
    uint16_t w(uint16_t off) const { return uint16_t(p_[off] | (p_[uint16_t(off + 1)] << 8)); }
    uint32_t d(uint16_t off) const { return w(off) | (uint32_t(w(uint16_t(off + 2))) << 16); }

    void setB(uint16_t off, uint8_t v) const { p_[off] = v; }
    void setW(uint16_t off, uint16_t v) const {
        p_[off] = uint8_t(v);
        p_[uint16_t(off + 1)] = uint8_t(v >> 8);
    }

   private:
    uint8_t* p_;  // exactly 65536 bytes
};

}  // namespace mt::render
