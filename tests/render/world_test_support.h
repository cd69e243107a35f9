#pragma once
// A clean render world for each test: hooks removed, world-file objects and
// the previous world freed, a new world begun; everything freed afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/error.h"
#include "render/world.h"
#include "render/world_file.h"

namespace test {

class WorldTest : public testing::Test {
   protected:
    void SetUp() override {
        mt::render::setWorldHooks(nullptr, nullptr);
        mt::render::wldFree();
        mt::render::worldFree();
        mt::render::worldBegin();
    }
    void TearDown() override {
        mt::render::setWorldHooks(nullptr, nullptr);
        mt::render::wldFree();
        mt::render::worldFree();
    }
};

// The message of the FatalError that `f` throws, or "" when it throws none.
template <class F>
std::string fatalMessage(F&& f) {
    try {
        f();
    } catch (const mt::FatalError& e) {
        return e.what();
    }
    return {};
}

// The nodes of a list from `head`, at most `limit` of them (a cycle cannot hang the test).
inline std::vector<const mt::game::Obj3D*> listOf(const mt::game::Obj3D* head, size_t limit = 2000) {
    std::vector<const mt::game::Obj3D*> out;
    for (; head && out.size() < limit; head = head->next) out.push_back(head);
    return out;
}

}  // namespace test
