// A save's read and write through the path walk, against the plain system
// calls by path that the system resolves itself. The walk opens and looks
// at every name of the path, so its cost grows with the path's depth: the
// save folder here stands six folders deep, and the final lines print the
// two ratios (walk / plain). A save is 1292 bytes, the largest campaign.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/base/atomic_file.h"
#include "platform/base/write_target.h"
#include "seconds_reporter.h"

namespace {

constexpr size_t kSaveSize = 1292;

struct Ground {
    fx::TempDir dir;
    std::string file;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kSaveSize, 0x5A);
    Ground() { file = dir.write("a/b/c/d/e/saves/c0.cmp", bytes).string(); }
};

Ground& ground() {
    static Ground g;
    return g;
}

void plainRead(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        const int fd = ::open(ground().file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || mt::readToEnd(fd, out) != 0) state.SkipWithError("plain read failed");
        if (fd >= 0) ::close(fd);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != ground().bytes) state.SkipWithError("plain read differs");
}

void walkRead(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        mt::WriteTarget t;
        const int fd = mt::openReadTarget(ground().file.c_str(), O_NONBLOCK, t);
        mt::closeWriteTarget(t);
        if (fd < 0 || mt::readToEnd(fd, out, kSaveSize + 1) != 0) state.SkipWithError("walk read failed");
        if (fd >= 0) ::close(fd);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != ground().bytes) state.SkipWithError("walk read differs");
}

// Written whole to a temporary file, synced and renamed, as the game's
// writer does, but by path.
void plainWrite(benchmark::State& state) {
    const std::string tmp = ground().file + ".bench.tmp";
    const std::string folder = ground().file.substr(0, ground().file.rfind('/'));
    for (auto _ : state) {
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, ground().bytes.data(), kSaveSize) == ssize_t(kSaveSize) && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        ok = ok && ::rename(tmp.c_str(), ground().file.c_str()) == 0;
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dirFd >= 0 && ::fsync(dirFd) == 0;
        if (dirFd >= 0) ::close(dirFd);
        if (!ok) state.SkipWithError("plain write failed");
    }
}

void walkWrite(benchmark::State& state) {
    for (auto _ : state) {
        std::string why;
        if (!mt::writeFileAtomic(ground().file, ground().bytes, &why)) state.SkipWithError(why.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("read/plain", plainRead)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("read/walk", walkRead)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("write/plain", plainWrite)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("write/walk", walkWrite)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* what, const char* walk, const char* plain) {
        const double w = reporter.seconds[walk], p = reporter.seconds[plain];
        if (w > 0 && p > 0) std::printf("%s through the walk / by path: ratio %.2f\n", what, w / p);
    };
    std::printf("\n");
    ratio("save read", "read/walk", "read/plain");
    ratio("save write", "write/walk", "write/plain");
    benchmark::Shutdown();
    return 0;
}
