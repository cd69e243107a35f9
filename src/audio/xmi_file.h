#pragma once
// XMIDI music files: an IFF container ("FORM"/"XDIR", then a "CAT " of
// "XMID" forms, or a lone "FORM" of type "XMID") holding sequences, each with
// its timbre list, branch points and event stream.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/krlib.h"

namespace mt::audio {

class XmiFile {
   public:
    struct Timbre {
        uint8_t patch = 0;
        uint8_t bank = 0;
    };
    struct Branch {
        uint32_t offset = 0;  // into the event data
        uint8_t id = 0;       // low byte of the branch id
    };
    struct Sequence {
        std::vector<Timbre> timbres;
        std::vector<Branch> branches;
        uint64_t eventOffset = 0;  // within the file bytes
        uint64_t eventSize = 0;    // 0: the form has no "EVNT"
    };

    // Takes the bytes over and rebuilds the sequence list; true when at least
    // one sequence record was made (a form without events makes one too).
    bool parse(std::vector<uint8_t> bytes);

    const Sequence* sequence(int index) const;
    int sequenceCount() const { return int(sequences_.size()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::span<const uint8_t> events(const Sequence& s) const;

    // The first damage the last parse met, empty for a sound file. Parsing
    // itself cuts what does not fit; loadXmi decides what to refuse.
    const std::string& problem() const { return problem_; }
    // True when some sequence's event data ran past its form or the file.
    bool eventsCut() const { return eventsCut_; }

   private:
    void parseSequence(uint64_t start, uint64_t end);
    void note(std::string text);

    std::vector<uint8_t> bytes_;
    std::vector<Sequence> sequences_;
    std::string problem_;
    bool eventsCut_ = false;
};

// Parses a copy of the bytes on the caller's thread (no audio lock). Null
// when the file is no XMIDI music. That, a cut event stream and a file with
// no playable sequence are warned of as damage, naming the file and the
// archive it was read `from` ("audio: msc05.xmi in LIB04.LIB is damaged:
// not XMIDI music (too short)").
std::shared_ptr<const XmiFile> loadXmi(std::span<const uint8_t> bytes, std::string_view name = "XMIDI data",
                                       const EntryRead& from = {});

}  // namespace mt::audio
