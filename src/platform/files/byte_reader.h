#pragma once
// The one reader for every original file. Every read is checked against the
// bytes present; the first bad read throws ReadError naming the file and the
// offset in it. A parser reads straight on, raises its own checks of the data
// through error() as well, and catches ReadError once at its top, where it
// logs the message as one line and reports failure as its interface says
// (false, an empty result, or mt::fatal).
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mt {

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // What is wrong, without the "NAME: " the message begins with, for a
    // line that names the file once in its own words (with its archive).
    std::string whatOf(std::string_view name) const {
        const std::string_view message = what();
        const bool named = message.size() > name.size() + 1 && message.starts_with(name) &&
                           message.substr(name.size(), 2) == ": ";
        return std::string(named ? message.substr(name.size() + 2) : message);
    }
};

inline uint16_t loadLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t loadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t loadBE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t loadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void storeLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void storeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// True when [offset, offset + length) lies inside a buffer of `size` bytes;
// never overflows, whatever the operands.
constexpr bool rangeInside(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

class ByteReader {
public:
    // `base` is the offset of data[0] in the file `name`: messages give
    // offsets in the file, whatever part of it the reader covers.
    ByteReader(const uint8_t* data, size_t size, std::string_view name = "data", uint64_t base = 0)
        : data_(data), size_(data ? size : 0), name_(name), base_(base) {}
    explicit ByteReader(std::span<const uint8_t> bytes, std::string_view name = "data")
        : ByteReader(bytes.data(), bytes.size(), name) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    const std::string& name() const { return name_; }
    uint64_t base() const { return base_; }
    // The file offset of a reader offset.
    uint64_t fileOffset(uint64_t offset) const { return base_ + offset; }

    bool has(uint64_t offset, uint64_t length) const { return rangeInside(offset, length, size_); }
    void require(uint64_t offset, uint64_t length) const {
        if (!has(offset, length)) fail(offset, length);
    }

    void seek(uint64_t offset) {
        require(offset, 0);
        pos_ = size_t(offset);
    }
    void skip(uint64_t n) {
        require(pos_, n);
        pos_ += size_t(n);
    }

    uint8_t u8() { return *take(1); }
    int8_t i8() { return int8_t(u8()); }
    uint16_t u16() { return loadLE16(take(2)); }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() { return loadLE32(take(4)); }
    int32_t i32() { return int32_t(u32()); }
    uint16_t u16be() { return loadBE16(take(2)); }
    uint32_t u32be() { return loadBE32(take(4)); }

    std::span<const uint8_t> bytes(uint64_t n) {
        const uint8_t* p = take(n);
        return {p, size_t(n)};
    }
    // A fixed-width text field, cut at its first NUL.
    std::string text(uint64_t fieldWidth) {
        auto field = bytes(fieldWidth);
        size_t len = 0;
        while (len < field.size() && field[len] != 0) ++len;
        return std::string(reinterpret_cast<const char*>(field.data()), len);
    }

    uint8_t u8At(uint64_t offset) const { return *peek(offset, 1); }
    uint16_t u16At(uint64_t offset) const { return loadLE16(peek(offset, 2)); }
    uint32_t u32At(uint64_t offset) const { return loadLE32(peek(offset, 4)); }
    uint32_t u32beAt(uint64_t offset) const { return loadBE32(peek(offset, 4)); }
    std::span<const uint8_t> bytesAt(uint64_t offset, uint64_t n) const { return {peek(offset, n), size_t(n)}; }

    // A reader over [offset, offset + length) of this one; its own offsets
    // start at 0 there, its messages still give offsets in the file.
    ByteReader sub(uint64_t offset, uint64_t length) const {
        ByteReader part(peek(offset, length), size_t(length), name_, base_ + offset);
        part.part_ = true;
        return part;
    }

    // The same bytes under another name, for a part that is a file of its
    // own (an archive entry); offsets stay the outer file's.
    ByteReader renamed(std::string_view name) const {
        ByteReader r = *this;
        r.name_ = name;
        return r;
    }

    // Throws ReadError "NAME: " followed by the formatted text: a check of
    // the data itself (a magic word, a count, a size) that failed. Give file
    // offsets (fileOffset) in the text where there is a place to name.
    [[noreturn]] void error(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

private:
    const uint8_t* take(uint64_t n) {
        const uint8_t* p = peek(pos_, n);
        pos_ += size_t(n);
        return p;
    }
    const uint8_t* peek(uint64_t offset, uint64_t n) const {
        require(offset, n);
        return data_ + offset;
    }
    [[noreturn]] void fail(uint64_t offset, uint64_t length) const;

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::string name_;
    uint64_t base_ = 0;
    bool part_ = false;  // made by sub(): its end is not the file's
};

}  // namespace mt
