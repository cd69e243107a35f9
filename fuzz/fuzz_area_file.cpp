// Area files (".wd") on arbitrary bytes, read through the area tables of a
// synthetic executable: the name is the bytes from 1 to the first NUL or the
// end, never more. The first two bytes also pick an area number for the
// tables, whose offsets wrap in 16 bits.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "campaign/common/common.h"
#include "fixtures/area_files.h"
#include "fixtures/krlib_writer.h"
#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

namespace {

bool setUpAreas() {
    fx::ExeBuilder exe;
    fx::putAreaTables(exe);
    exe.install();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUpAreas();
    (void)ready;
    const std::span<const uint8_t> file(data, size);
    fx::KrlibWriter lib;
    lib.add("AREA0.wd", file);
    mt::KRLib archive;
    if (!archive.parse("AREAS.LIB", lib.bytes())) std::abort();
    mt::resources().clear();
    mt::resources().add(std::move(archive));

    const std::string name = mt::game::front::areaName(0);
    std::string expected;
    for (size_t i = 1; i < size && data[i] != 0; ++i) expected += char(data[i]);
    if (name != expected) std::abort();

    const int a = size >= 2 ? int16_t(mt::loadLE16(data)) : 0;
    const int sum = mt::game::front::areaRegion(a) + mt::game::front::areaCampFrame(a) +
                    int(mt::game::front::areaName(a).size());
    mt::resources().clear();
    return sum == 0x7FFFFFFF;
}
