#include "platform/base/crash.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "platform/base/crash_format.h"

// Faulting functions with external names so the report can name them. The
// sanitizers are kept out of them: the fault itself is what is under test.
__attribute__((noinline, no_sanitize("address", "undefined"))) void zvCrashNullWrite(volatile int* p) { *p = 1; }

__attribute__((noinline, no_sanitize("address", "undefined"))) int zvCrashDivide(int a, int b) {
    volatile int num = a, den = b;
    return num / den;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int zvCrashRecurse(int depth) {
    volatile char pad[512];
    pad[depth % 512] = char(depth);
    if (depth < 0) return 0;  // never: keeps the compiler from calling it endless
    return zvCrashRecurse(depth + 1) + pad[0];
}

#if defined(__x86_64__)
// An address whose upper bits are not all copies of bit 47: the processor
// raises a general-protection fault, which names no address.
__attribute__((noinline, no_sanitize("address", "undefined"))) int zvCrashNonCanonical() {
    volatile int* p = reinterpret_cast<volatile int*>(uintptr_t(0x8000000000000000ull));
    return *p;
}
#endif

namespace {

struct Crash {
    bool ended = true;  // false: still running after a minute, then killed
    int status = 0;
    std::string report;      // the report file, empty when none was written
    std::string stderrText;  // what the child wrote to standard error
};

// Runs `fault` in a child process whose crash handler writes its report into
// `folder` (a fresh temporary one when empty) and whose standard error goes
// to a file; `meanwhile`, when given, runs in this process with the child's
// number; then waits for the child and collects what it left.
Crash crashChild(const std::function<void()>& fault, const std::string& folder = "",
                 const std::function<void(pid_t)>& meanwhile = {}) {
    fx::TempDir dir;
    fx::TempDir errDir;
    const std::string reportFolder = folder.empty() ? dir.str() : folder;
    const std::string errPath = (errDir.path() / "stderr.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
        FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        (void)err;
        mt::installCrashHandler(reportFolder);
        fault();
        _exit(0);
    }
    Crash c;
    if (meanwhile) meanwhile(pid);
    // A crash that hangs is a fault under test too: waited for a minute at most.
    for (int waited = 0; waitpid(pid, &c.status, WNOHANG) == 0; ++waited) {
        if (waited == 6000) {
            c.ended = false;
            kill(pid, SIGKILL);
            waitpid(pid, &c.status, 0);
            break;
        }
        usleep(10000);
    }
    // Only a regular file is read: a pipe under the name would wait for a writer.
    const std::filesystem::path report = std::filesystem::path(reportFolder) / "zuveride-crash.txt";
    if (std::filesystem::is_regular_file(report)) c.report = fx::readText(report);
    c.stderrText = fx::readText(errPath);
    return c;
}

struct Case {
    const char* name;
    std::function<void()> fault;
    int signal;
    const char* header;
    const char* accessLine;  // null: no access line
    const char* function;
};

TEST(CrashReport, FaultsAreReportedAndTheProcessStillDies) {
    const Case cases[] = {
        {"null write", [] { zvCrashNullWrite(nullptr); }, SIGSEGV,
         "MORV Team source port crash: access violation (0xc0000005) at 0x", "  writing address 0x0\n",
         "zvCrashNullWrite"},
        {"divide by zero", [] { zvCrashDivide(1, 0); }, SIGFPE,
         "MORV Team source port crash: integer divide by zero (0xc0000094) at 0x", nullptr, "zvCrashDivide"},
        {"runaway recursion", [] { zvCrashRecurse(0); }, SIGSEGV,
         "MORV Team source port crash: stack overflow (0xc00000fd) at 0x", nullptr, "zvCrashRecurse"},
#if defined(__x86_64__)
        // The kernel gives address 0 for it, which read as a null pointer.
        {"a non-canonical address", [] { zvCrashNonCanonical(); }, SIGSEGV,
         "MORV Team source port crash: access violation (0xc0000005) at 0x",
         "  address not known (a general-protection fault)\n", "zvCrashNonCanonical"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Crash r = crashChild(c.fault);
        ASSERT_TRUE(WIFSIGNALED(r.status)) << "status " << r.status;
        EXPECT_EQ(WTERMSIG(r.status), c.signal);
        EXPECT_EQ(r.report.rfind(c.header, 0), 0u) << r.report;
        if (c.accessLine) {
            EXPECT_NE(r.report.find(c.accessLine), std::string::npos) << r.report;
        }
        // No address line, or one that names none.
        if (!c.accessLine || !std::strstr(c.accessLine, "0x")) {
            EXPECT_EQ(r.report.find("address 0x"), std::string::npos) << r.report;
        }
        // The faulting function is frame 0, with its source line.
        size_t frame0 = r.report.find("  #0  ");
        ASSERT_NE(frame0, std::string::npos) << r.report;
        std::string line0 = r.report.substr(frame0, r.report.find('\n', frame0) - frame0);
        EXPECT_NE(line0.find(c.function), std::string::npos) << line0;
        EXPECT_NE(line0.find("(crash_test.cpp:"), std::string::npos) << line0;
        EXPECT_LE(std::count(r.report.begin(), r.report.end(), '#'), 40);
        // The same report on standard error, then the confirmation line.
        EXPECT_EQ(r.stderrText.rfind(c.header, 0), 0u) << r.stderrText;
        EXPECT_NE(r.stderrText.find("crash report written to "), std::string::npos);
    }
}

// A fault signal that no instruction raised: another process sent it (kill
// -SEGV), or the program raised it itself. Its siginfo holds the sender's
// process number where a fault's holds the address, so the report says it
// was sent, and by whom, and has no address line.
TEST(CrashReport, SentSignalsAreToldAsSentWithNoAddress) {
    struct Case {
        const char* name;
        int signal;
        const char* signalName;
        bool bySelf;  // raised by the child itself; else sent by this process with kill
    };
    const Case cases[] = {
        {"kill -SEGV", SIGSEGV, "SIGSEGV", false},
        {"kill -FPE", SIGFPE, "SIGFPE", false},
        {"raise(SIGSEGV) in the program", SIGSEGV, "SIGSEGV", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = 0;
        const Crash r = crashChild(
            [&] {
                close(ready[0]);
                if (c.bySelf) raise(c.signal);
                // The handler stands: the parent may send.
                (void)!write(ready[1], "r", 1);
                for (;;) pause();
            },
            "",
            [&](pid_t pid) {
                child = pid;
                close(ready[1]);
                char byte = 0;
                if (!c.bySelf && read(ready[0], &byte, 1) == 1) kill(pid, c.signal);
                close(ready[0]);
            });
        ASSERT_TRUE(WIFSIGNALED(r.status)) << "status " << r.status;
        EXPECT_EQ(WTERMSIG(r.status), c.signal);
        const std::string sender = std::to_string(c.bySelf ? child : getpid());
        const std::string header = std::string("MORV Team source port crash: ") + c.signalName + " sent by process " +
                                   sender + (c.bySelf ? " (itself)" : "") + ", no fault; interrupted at 0x";
        EXPECT_EQ(r.report.rfind(header, 0), 0u) << r.report;
        EXPECT_EQ(r.report.find("address"), std::string::npos) << r.report;
        EXPECT_NE(r.report.find("  #0  "), std::string::npos) << r.report;
        EXPECT_EQ(r.stderrText.rfind(header, 0), 0u) << r.stderrText;
        EXPECT_NE(r.stderrText.find("crash report written to "), std::string::npos);
    }
}

TEST(CrashReport, UnwritableFolderLeavesTheReportOnStandardErrorOnly) {
    const Crash r = crashChild([] { zvCrashNullWrite(nullptr); }, "/nonexistent/folder");
    EXPECT_TRUE(WIFSIGNALED(r.status));
    EXPECT_EQ(r.stderrText.rfind("MORV Team source port crash: access violation", 0), 0u) << r.stderrText;
    EXPECT_EQ(r.stderrText.find("crash report written to"), std::string::npos);
    EXPECT_TRUE(r.stderrText.ends_with(
        "crash report not written to /nonexistent/folder/zuveride-crash.txt: No such file or directory\n"))
        << r.stderrText;
}

// Only a regular file takes the report. A pipe under its name must not
// keep the crashing program waiting for a reader for ever, after the report
// on standard error, nor, with a reader, take the report away from the
// file. An earlier report is replaced whole. A report not written says why,
// so that nobody looks for it: a pipe nobody reads is not even opened, and
// that must not pass in silence.
TEST(CrashReport, OnlyARegularFileTakesTheReportAndNothingWaits) {
    enum class Stands { PipeNobodyReads, PipeWithReader, LongerReport, LinkToADescriptor };
    struct Case {
        const char* what;
        Stands stands;
        const char* why;  // the reason the report was not written; null: written
    };
    const Case cases[] = {
        {"a pipe nobody reads", Stands::PipeNobodyReads, "the file is not a regular file"},
        {"a pipe with a reader", Stands::PipeWithReader, "the file is not a regular file"},
        {"an earlier, longer report", Stands::LongerReport, nullptr},
        // The number is one the crashing program opened for itself (a file
        // it reads, a library's socket), never one it was given.
        {"a link to a descriptor the program was not given", Stands::LinkToADescriptor,
         "no descriptor 900 was given to the program"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir folder;
        const std::filesystem::path report = folder.path() / "zuveride-crash.txt";
        switch (k.stands) {
            case Stands::PipeNobodyReads:
            case Stands::PipeWithReader: ASSERT_EQ(mkfifo(report.c_str(), 0644), 0); break;
            case Stands::LongerReport: folder.write("zuveride-crash.txt", std::string(100000, 'x')); break;
            case Stands::LinkToADescriptor: std::filesystem::create_symlink("/proc/self/fd/900", report); break;
        }
        const int reader = k.stands == Stands::PipeWithReader ? open(report.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        fx::TempDir elsewhere;
        const std::filesystem::path opened = elsewhere.write("opened.txt", "the program's own file");
        const Crash r = crashChild(
            [&] {
                if (k.stands == Stands::LinkToADescriptor) dup2(open(opened.c_str(), O_WRONLY), 900);
                zvCrashNullWrite(nullptr);
            },
            folder.str());
        EXPECT_TRUE(r.ended);
        ASSERT_TRUE(WIFSIGNALED(r.status)) << "status " << r.status;
        EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
        EXPECT_EQ(r.stderrText.rfind("MORV Team source port crash: access violation", 0), 0u) << r.stderrText;
        EXPECT_EQ(fx::readText(opened), "the program's own file");
        if (!k.why) {
            EXPECT_EQ(r.stderrText, r.report + "crash report written to " + report.string() + "\n");
        } else {
            EXPECT_EQ(r.stderrText.find("crash report written to"), std::string::npos) << r.stderrText;
            EXPECT_TRUE(r.stderrText.ends_with("crash report not written to " + report.string() + ": " + k.why + "\n"))
                << r.stderrText;
            const auto left = std::filesystem::symlink_status(report).type();
            EXPECT_EQ(left, k.stands == Stands::LinkToADescriptor ? std::filesystem::file_type::symlink
                                                                  : std::filesystem::file_type::fifo);
        }
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0);
            close(reader);
        }
    }
}

// The report follows a link only where its maker could have written
// anyway, as every file the program writes does: a crash of a run with
// sudo in the player's folder must not write its report through the
// player's link over a file of root's, nor make one in root's folder. A
// report the run makes in the player's folder is the player's.
TEST(CrashReport, AReportFollowsALinkOnlyWhereItsMakerCouldWrite) {
    namespace fs = std::filesystem;
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write where the player may not";
    struct Case {
        const char* what;
        const char* linkTo;  // the report's name a link of the player's to this in root's folder; null: no link
        bool written;        // the report reaches a file, the player's
    };
    const Case cases[] = {
        {"the player's link to a file of root's", "secret.txt", false},
        {"the player's link to nothing in root's folder", "new.txt", false},
        {"no link: a new report in the player's folder", nullptr, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir players, roots;
        ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
        roots.write("secret.txt", "root's");
        fx::giveToPlayer(players.path());
        const fs::path report = players.path() / "zuveride-crash.txt";
        if (k.linkTo) {
            fs::create_symlink(roots.path() / k.linkTo, report);
            fx::giveToPlayer(report, false);
        }
        const Crash r = crashChild([] { zvCrashNullWrite(nullptr); }, players.str());
        EXPECT_TRUE(r.ended);
        ASSERT_TRUE(WIFSIGNALED(r.status)) << "status " << r.status;
        EXPECT_EQ(r.stderrText.rfind("MORV Team source port crash: access violation", 0), 0u) << r.stderrText;
        EXPECT_EQ(fx::readText(roots.path() / "secret.txt"), "root's");
        EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"secret.txt"});
        if (k.written) {
            struct stat st {
            }, folder{};
            ASSERT_EQ(lstat(report.c_str(), &st), 0);
            ASSERT_EQ(stat(players.path().c_str(), &folder), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_uid, folder.st_uid);
            EXPECT_EQ(r.stderrText, r.report + "crash report written to " + report.string() + "\n");
        } else {
            EXPECT_TRUE(fs::is_symlink(report));
            EXPECT_TRUE(r.stderrText.ends_with("crash report not written to " + report.string() +
                                               ": the file is a link another user made\n"))
                << r.stderrText;
        }
    }
}

// What addr2line says of one address, as a frame of the report takes it:
// the readable name whenever it gives one, line or not (a build without
// debug information has names but no lines, and kept the linker's name,
// "_ZN2mt4game13titleShowLogoEv"), and a source line only when it knows one.
TEST(CrashReport, Addr2linesNameIsTakenWithOrWithoutALine) {
    struct Case {
        const char* what;
        const char* func;  // addr2line's two lines
        const char* loc;
        const char* name;  // what the frame takes; null: nothing
        const char* file;
        unsigned long line;
    };
    const Case cases[] = {
        {"a name and a line", "mt::game::titleShowLogo()", "/src/front/title.cpp:42", "mt::game::titleShowLogo()",
         "title.cpp", 42},
        {"a name without debug information", "mt::game::titleShowLogo()", "??:0", "mt::game::titleShowLogo()", nullptr,
         0},
        {"a name, no line in the newer form", "mt::game::titleShowLogo()", "??:?", "mt::game::titleShowLogo()", nullptr,
         0},
        {"a name and its file, no line", "mt::fatal(char const*, ...)", "/src/platform/base/error.cpp:?",
         "mt::fatal(char const*, ...)", nullptr, 0},
        {"a name and its file, line 0", "zvCrashDivide(int, int)", "/tests/crash_test.cpp:0", "zvCrashDivide(int, int)",
         nullptr, 0},
        {"nothing known", "??", "??:0", nullptr, nullptr, 0},
        {"nothing known, newer form", "??", "??:?", nullptr, nullptr, 0},
        {"a line without a name", "??", "/src/main.cpp:7", nullptr, "main.cpp", 7},
        {"a discriminator after the line", "zvCrashRecurse(int)", "/tests/crash_test.cpp:27 (discriminator 2)",
         "zvCrashRecurse(int)", "crash_test.cpp", 27},
        {"a file without a folder", "main", "main.cpp:120", "main", "main.cpp", 120},
        {"an empty name line", "", "??:0", nullptr, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string func = k.func, loc = k.loc;
        const mt::crash::Addr2lineAnswer a = mt::crash::readAddr2lineAnswer(func.data(), loc.data());
        EXPECT_EQ(a.name ? std::string(a.name) : "(none)", k.name ? k.name : "(none)");
        EXPECT_EQ(a.file ? std::string(a.file) : "(none)", k.file ? k.file : "(none)");
        EXPECT_EQ(a.line, k.line);
    }
}

TEST(CrashReport, PathGetsASeparator) {
    mt::installCrashHandler("dir");
    EXPECT_EQ(mt::crashReportPath(), "dir/zuveride-crash.txt");
    mt::installCrashHandler("");
    EXPECT_EQ(mt::crashReportPath(), "zuveride-crash.txt");
    signal(SIGSEGV, SIG_DFL);
    signal(SIGFPE, SIG_DFL);
    signal(SIGILL, SIG_DFL);
    signal(SIGBUS, SIG_DFL);
}

}  // namespace
