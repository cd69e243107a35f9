// The runner of the real program against a program that trips each
// sanitizer after writing the line of a refusal (the real program's refusals
// end with exit status 1): the run's case fails, whatever status it ends
// with, and the sanitizers end a program with a status of their own, even
// where the test gives the program an environment of its own.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/temp_dir.h"

namespace {

TEST(RunProgramSanitizers, AReportFailsTheRunningCaseWhateverTheExitStatus) {
#ifndef ZV_SANITIZER_FAULT
    GTEST_SKIP() << "built without the sanitizers";
#else
    struct Case {
        const char* fault;
        std::vector<std::string> environment;
        int exitCode;
        const char* report;  // in the failure raised; null: none raised
    };
    const Case cases[] = {
        {"none", {}, 1, nullptr},
        {"overflow", {}, 1, "runtime error: signed integer overflow"},
        {"shift", {}, fx::kSanitizerExitCode, "runtime error: shift exponent"},
        {"heap", {}, fx::kSanitizerExitCode, "ERROR: AddressSanitizer: heap-buffer-overflow"},
        {"leak", {}, fx::kSanitizerExitCode, "ERROR: LeakSanitizer"},
        {"heap", {"ASAN_OPTIONS=exitcode=1:detect_leaks=1"}, fx::kSanitizerExitCode, "ERROR: AddressSanitizer"},
        {"shift", {"UBSAN_OPTIONS"}, fx::kSanitizerExitCode, "runtime error: shift exponent"},
    };
    fx::TempDir cwd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault + (c.environment.empty() ? std::string() : " with " + c.environment[0]));
        fx::ProgramRun r;
        if (c.report) EXPECT_NONFATAL_FAILURE(r = fx::runProgram(ZV_SANITIZER_FAULT, {c.fault}, cwd.path(), c.environment), c.report);
        else r = fx::runProgram(ZV_SANITIZER_FAULT, {c.fault}, cwd.path(), c.environment);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out.rfind("[error] refused on purpose\n", 0), 0u) << r.out;
    }
#endif
}

}  // namespace
