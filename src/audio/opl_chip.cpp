#include "audio/opl_chip.h"

// The cores come from libadplug: Nuked OPL3 (cycle-accurate YMF262) and MAME's
// fmopl (YM3812). Their headers carry no C++ linkage guards.
extern "C" {
#include <adplug/fmopl.h>
#include <adplug/nukedopl.h>
}

namespace mt::audio {
namespace {

constexpr int kOpl2Clock = 3579545;
constexpr int kNativeRateInt = 49716;

}  // namespace

struct OplChip::Cores {
    opl3_chip opl3{};
    FM_OPL* opl2 = nullptr;
    ~Cores() {
        if (opl2) OPLDestroy(opl2);
    }
};

OplChip::OplChip(OplMode mode) : mode_(mode), cores_(std::make_unique<Cores>()) { reset(); }

OplChip::~OplChip() = default;

void OplChip::reset() {
    bank_ = 0;
    address_ = 0;
    if (mode_ == OplMode::Opl3) {
        OPL3_Reset(&cores_->opl3, kNativeRateInt);
        return;
    }
    if (!cores_->opl2) cores_->opl2 = OPLCreate(OPL_TYPE_YM3812, kOpl2Clock, kNativeRateInt);
    if (cores_->opl2) OPLResetChip(cores_->opl2);
}

void OplChip::writeAddress(int port, uint8_t reg) {
    bank_ = port & 1;
    address_ = reg;
}

void OplChip::writeData(uint8_t value) {
    if (observer_) observer_(bank_, address_, value);
    if (mode_ == OplMode::Opl3) {
        OPL3_WriteReg(&cores_->opl3, uint16_t((bank_ << 8) | address_), value);
    } else if (bank_ == 0 && cores_->opl2) {
        OPLWrite(cores_->opl2, 0, address_);
        OPLWrite(cores_->opl2, 1, value);
    }
}

void OplChip::generate(int32_t& a, int32_t& b) {
    if (mode_ == OplMode::Opl3) {
        // Nuked OPL3 mixes at half the level of the convention (4085 for the
        // lone sine carrier), so it is doubled here.
        int16_t buf[2];
        OPL3_Generate(&cores_->opl3, buf);
        a = int32_t(buf[0]) * 2;
        b = int32_t(buf[1]) * 2;
        return;
    }
    // fmopl's YM3812 is twice the convention (8192 for the same carrier).
    int16_t v = 0;
    if (cores_->opl2) YM3812UpdateOne(cores_->opl2, &v, 1);
    a = b = int32_t(v) / 2;
}

}  // namespace mt::audio
