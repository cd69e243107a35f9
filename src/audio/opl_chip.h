#pragma once
// One emulated Yamaha FM chip: the YM3812 (OPL2) or the YMF262 (OPL3), driven
// through its address and data ports and sampled one frame at a time at the
// chip's native rate (14.31818 MHz / 288 = 49715.9 Hz).
#include <cstdint>
#include <functional>
#include <memory>

namespace mt::audio {

enum class OplMode : int { Opl2 = 0, Opl3 = 1 };

class OplChip {
   public:
    static constexpr double kNativeRate = 49715.90277777778;
    // Told of every data write with the register it lands in (bank 1 is the
    // YMF262's high address port), before the chip sees it.
    using WriteObserver = std::function<void(int bank, int reg, int value)>;

    explicit OplChip(OplMode mode);
    ~OplChip();
    OplChip(const OplChip&) = delete;
    OplChip& operator=(const OplChip&) = delete;

    OplMode mode() const { return mode_; }
    void reset();

    // Port 0 selects a bank-0 register, port 1 a bank-1 register. The YM3812
    // has no second bank: data written after a port-1 address is dropped.
    void writeAddress(int port, uint8_t reg);
    void writeData(uint8_t value);
    void write(int bank, int reg, int value) {
        writeAddress(bank, uint8_t(reg));
        writeData(uint8_t(value));
    }

    // One output frame. YMF262: outputs A and B (C and D are not wired up).
    // YM3812: its single output in both. Levels follow the YMF262 convention
    // the driver's arithmetic was written for: a lone full-level sine carrier
    // peaks near 8168 on OPL3 output A and near 4088 on OPL2.
    void generate(int32_t& a, int32_t& b);

    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

   private:
    struct Cores;
    OplMode mode_;
    std::unique_ptr<Cores> cores_;
    int bank_ = 0;
    uint8_t address_ = 0;
    WriteObserver observer_;
};

}  // namespace mt::audio
