#pragma once
// The renderer's own data files (the models' ".pnt" files, the sky and remap
// tables) that a mission cannot be drawn without. One that is missing or
// damaged keeps the mission from starting: the player is told which file,
// its archive and what is wrong, as of a damaged mission file.
#include <string>

#include "platform/files/krlib.h"

namespace mt::render {

// The file that kept a load from finishing.
struct DataFileFault {
    std::string file;  // "FX27926.pnt", "remap4.bin"; "mt.exe" for the executable's own data
    // How the archives answered for it: none holds it, one could not read
    // it (`read.why` says why), or it was read (with no archive for mt.exe
    // and a reader of its own) and `what` says what is wrong with it.
    EntryRead read;
    std::string what;

    bool missing() const { return !read.read && !read.found(); }
    // "FX27926.pnt in LIB03.LIB is damaged: 20 bytes at offset 0 lie beyond
    // its end (9 bytes)", "remap4.bin is missing".
    std::string account() const {
        if (missing()) return file + " is missing";
        return read.damaged(file, read.read ? what : read.why);
    }
    // The few words a notice on the 320-pixel page has room for: "FX27926.pnt is damaged".
    std::string brief() const { return file + (missing() ? " is missing" : " is damaged"); }
};

}  // namespace mt::render
