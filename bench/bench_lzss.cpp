// Unpacking a 1 MiB LZSS-packed archive entry, against a memcpy of the same
// 1 MiB of output. The final line prints the ratio of the two times (archive
// read / memcpy); each read unpacks anew, so this is the cost of every
// picture, model and mission file the game loads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixtures/krlib_writer.h"
#include "platform/files/krlib.h"
#include "seconds_reporter.h"

namespace {

constexpr size_t kSize = 1 << 20;

// Something like the archives' contents: runs of one colour, repeated rows
// and texts, with noise between them.
std::vector<uint8_t> content() {
    std::mt19937 rng(7);
    std::vector<uint8_t> out;
    out.reserve(kSize);
    while (out.size() < kSize) {
        switch (rng() % 4) {
            case 0: out.insert(out.end(), 8 + rng() % 120, uint8_t(rng())); break;
            case 1:
                if (out.size() > 320) {
                    const size_t from = out.size() - 320;
                    for (size_t i = 0; i < 320; ++i) out.push_back(out[from + i]);
                }
                break;
            case 2:
                for (const char* w : {"Report to the briefing hut. ", "Move out. "})
                    out.insert(out.end(), w, w + std::strlen(w));
                break;
            default:
                for (int i = 0; i < 40; ++i) out.push_back(uint8_t(rng()));
        }
    }
    out.resize(kSize);
    return out;
}

const std::vector<uint8_t>& data() {
    static const std::vector<uint8_t> d = content();
    return d;
}

void memcpyOutput(benchmark::State& state) {
    std::vector<uint8_t> out(kSize);
    for (auto _ : state) {
        std::memcpy(out.data(), data().data(), kSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

void unpackEntry(benchmark::State& state) {
    mt::KRLib lib;
    if (!lib.parse("BENCH.LIB", fx::KrlibWriter().add("BIG.BIN", data(), 1).bytes())) {
        state.SkipWithError("archive did not parse");
        return;
    }
    std::vector<uint8_t> out;
    for (auto _ : state) {
        if (!lib.read(0, out)) state.SkipWithError("entry did not unpack");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != data()) state.SkipWithError("unpacked bytes differ");
    state.counters["packed_bytes"] = double(lib.entries()[0].length);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("memcpy/1MiB", memcpyOutput)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("lzss_entry/1MiB", unpackEntry)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = reporter.seconds["memcpy/1MiB"];
    const double lzss = reporter.seconds["lzss_entry/1MiB"];
    if (base > 0 && lzss > 0) std::printf("\nLZSS entry read / memcpy of its output: ratio %.2f\n", lzss / base);
    benchmark::Shutdown();
    return 0;
}
