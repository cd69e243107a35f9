// The fixture executable refuses fixture tables laid over each other.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fixtures/exe_builder.h"

namespace {

// Runs one dg16 write inside a named Writer scope and returns the logic_error text, or an empty
// string if the write was accepted. The Writer is destroyed on both paths, so its scope ends
// before the next call.
std::string logicError(fx::ExeBuilder& exe, const char* writer, uint16_t off, uint16_t value) {
    try {
        fx::ExeBuilder::Writer w(exe, writer);
        exe.dg16(off, value);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return {};
}

TEST(ExeBuilderWriters, ANamedWriterMayNotChangeAnotherWritersBytes) {
    fx::ExeBuilder exe;
    {
        fx::ExeBuilder::Writer w(exe, "weapon table");
        exe.dg16(0x48FE, 0x1234);
    }
    // 0x48FF is the upper byte of the word at 0x48FE, so another writer's different value there is
    // refused, naming the owner.
    EXPECT_EQ(logicError(exe, "models", 0x48FF, 0x5634), "exe image: models would change DS:48FF set by weapon table");
    // 0x4900, the refused word's upper byte, is still 0.
    EXPECT_EQ(exe.image()[fx::ExeBuilder::dgIndex(0x4900)], 0) << "a refused write changes nothing";

    // The same bytes again, the writer's own bytes, and the test's own pokes all go through.
    EXPECT_EQ(logicError(exe, "models", 0x48FE, 0x1234), "");
    EXPECT_EQ(logicError(exe, "weapon table", 0x48FE, 0x9999), "");
    // Outside any Writer scope a write is accepted over anyone's bytes.
    exe.dg16(0x48FE, 0x7777);
    EXPECT_EQ(exe.image()[fx::ExeBuilder::dgIndex(0x48FE)], 0x77);
}

TEST(ExeBuilderWriters, TheVersionTextsBelongToTheBuilderAndScopesNest) {
    fx::ExeBuilder exe;
    // The version texts at DS:1360 are owned by the builder from construction.
    EXPECT_EQ(logicError(exe, "texts", fx::ExeBuilder::kVersionOffset, 0),
              "exe image: texts would change DS:1360 set by version texts");
    fx::ExeBuilder::Writer outer(exe, "outer");
    {
        fx::ExeBuilder::Writer inner(exe, "inner");
        exe.dg8(0x5000, 1);
    }
    // Once inner ends, outer is the active writer again, and 0x5000 belongs to inner.
    EXPECT_THROW(exe.dg8(0x5000, 2), std::logic_error) << "the outer writer is back after the inner one";
}

}  // namespace
