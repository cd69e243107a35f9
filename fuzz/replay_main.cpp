// Replays every file of the given folders (or files) through the fuzz entry
// point once, so the seed corpus runs as an ordinary test under the sanitizers.
// With ZV_FUZZ_TIMES set it also prints the processor time of each input,
// for finding the inputs an entry point is slow on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int runFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const bool times = std::getenv("ZV_FUZZ_TIMES") != nullptr;
    const std::clock_t start = std::clock();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    if (times)
        std::printf("%9.3f ms  %s\n", 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC, p.string().c_str());
    return 1;
}

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto& e : std::filesystem::directory_iterator(p, ec))
                if (e.is_regular_file(ec)) count += runFile(e.path());
        } else if (std::filesystem::is_regular_file(p, ec)) {
            count += runFile(p);
        } else {
            std::fprintf(stderr, "no corpus at %s\n", argv[i]);
            return 1;
        }
    }
    // An empty input is always worth one run.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("replayed %d inputs\n", count);
    return 0;
}
