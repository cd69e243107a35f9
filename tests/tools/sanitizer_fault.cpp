// A program that writes a refusal's line and then trips a sanitizer, for the
// test that the runner of the real program fails a case whose run holds a
// sanitizer's report. Built only under the sanitizers, with signed overflow
// reported and gone on from, so that report comes with the program's own
// exit status.
//   zv_sanitizer_fault none|overflow|shift|heap|leak
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Read through a volatile, so the compiler cannot see the values.
volatile int gLargest = 0x7fffffff;
volatile int gOne = 1;
volatile int gShift = 40;
volatile int gFour = 4;

}  // namespace

int main(int argc, char** argv) {
    const char* fault = argc > 1 ? argv[1] : "none";
    std::printf("[error] refused on purpose\n");
    std::fflush(stdout);
    if (std::strcmp(fault, "overflow") == 0) {
        const int sum = gLargest + gOne;  // reported, and the program goes on
        std::printf("%d\n", sum);
    } else if (std::strcmp(fault, "shift") == 0) {
        const int shifted = gOne << gShift;  // reported, and the program ends
        std::printf("%d\n", shifted);
    } else if (std::strcmp(fault, "heap") == 0) {
        char* bytes = static_cast<char*>(std::malloc(size_t(gFour)));
        const volatile char past = bytes[gFour];  // one past its end
        std::printf("%d\n", past);
        std::free(bytes);
    } else if (std::strcmp(fault, "leak") == 0) {
        void* volatile lost = std::malloc(40);
        lost = nullptr;
        (void)lost;
    }
    return 1;
}
