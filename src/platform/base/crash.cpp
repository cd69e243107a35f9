#include "platform/base/crash.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/base/crash_format.h"
#include "platform/base/write_target.h"

// The report keeps the lines of the Windows port's crash filter: the fault is
// named by its Windows exception code and kind, followed by up to 40 frames.
// Everything below the handler runs inside a signal handler: no heap, no
// stdio, only async-signal-safe calls (write, open, openat, readlinkat,
// fstat, faccessat, ftruncate, fchown, fork, execve, waitpid) and the C
// library's table of untranslated error texts.

namespace mt {
namespace {

constexpr int kMaxFrames = 40;
constexpr size_t kAltStackSize = 256 * 1024;
constexpr int kSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGBUS};

std::string g_reportPath;
char g_reportPathC[4096];
char g_selfPath[4096];
uintptr_t g_stackLow = 0;  // lowest address of the main thread's stack
uintptr_t g_stackHigh = 0;

struct Fault {
    uint32_t code;
    const char* kind;
    bool accessLine;
    bool writing;
    // A general-protection fault (a non-canonical address, among others)
    // comes from the kernel with address 0: which address the instruction
    // touched is not known, and 0 would read as a null pointer.
    bool addressUnknown;
    uintptr_t touched;
    uintptr_t pc;
    // A signal another process (or this one) sent with kill or the like: no
    // instruction faulted, and siginfo's address field holds the sender's
    // process number, not an address.
    bool sent;
    int signo;
    bool senderKnown;
    pid_t sender;
};

const char* kindOf(uint32_t code) {
    switch (code) {
        case 0xC0000005: return "access violation";
        case 0xC000001D: return "illegal instruction";
        case 0xC000008C: return "array bounds exceeded";
        case 0xC0000094: return "integer divide by zero";
        case 0xC00000FD: return "stack overflow";
        default: return "exception";
    }
}

bool nearStack(uintptr_t addr, uintptr_t sp) {
    // A fault at or just below the stack pointer, or in the guard area under
    // the main stack, is the stack running out.
    constexpr uintptr_t kSlack = 64 * 1024;
    if (addr + kSlack >= sp && addr <= sp + kSlack) return true;
    return g_stackLow && addr < g_stackLow && addr + kSlack >= g_stackLow;
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGBUS: return "SIGBUS";
        default: return "signal";
    }
}

Fault classify(int sig, const siginfo_t* info, const ucontext_t* uc) {
    Fault f{};
    f.signo = sig;
    uintptr_t sp = 0;
#if defined(__x86_64__)
    f.pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
    sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
    const bool writeBit = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
    (void)uc;
    const bool writeBit = false;
#endif
    if (info->si_code <= 0) {
        f.sent = true;
        f.senderKnown = info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL;
        f.sender = f.senderKnown ? info->si_pid : 0;
        return f;
    }
    f.touched = uintptr_t(info->si_addr);
    switch (sig) {
        case SIGSEGV:
            if (info->si_code == SI_KERNEL) {
                f.code = 0xC0000005;
                f.accessLine = true;
                f.addressUnknown = true;
            } else if (nearStack(f.touched, sp)) {
                f.code = 0xC00000FD;
            } else {
                f.code = 0xC0000005;
                f.accessLine = true;
                f.writing = writeBit;
            }
            break;
        case SIGBUS: f.code = 0xC0000006; break;  // in-page error
        case SIGILL: f.code = 0xC000001D; break;
        case SIGFPE: f.code = info->si_code == FPE_INTDIV ? 0xC0000094 : info->si_code == FPE_INTOVF ? 0xC0000095 : 0xC0000090; break;
        default: f.code = 0xE0000000u; break;
    }
    f.kind = kindOf(f.code);
    return f;
}

bool isPositionIndependent(const void* base) {
    const auto* ehdr = static_cast<const Elf64_Ehdr*>(base);
    return base && memcmp(ehdr->e_ident, ELFMAG, SELFMAG) == 0 && ehdr->e_type == ET_DYN;
}

// One frame of the report, resolved once and written to both places.
struct Frame {
    uintptr_t pc = 0;
    uintptr_t displacement = 0;
    const char* module = nullptr;
    uintptr_t lookup = 0;  // address as the module's debug data knows it
    char name[512] = "?";
    char file[256] = "";
    unsigned long line = 0;
};

Frame g_frames[kMaxFrames];
char g_toolOutput[64 * 1024];

// Copies at most size - 1 bytes and always ends the text.
template <size_t N>
void copyText(char (&dst)[N], const char* src) {
    size_t i = 0;
    for (; i + 1 < N && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

char* hexText(uintptr_t v, char* buf, size_t size) {
    char* p = buf + size - 1;
    *p = 0;
    do {
        *--p = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v && p > buf + 2);
    *--p = 'x';
    *--p = '0';
    return p;
}

// Runs addr2line once on all `count` addresses of one module and reads its
// answer (two lines an address: function, then file:line) into g_toolOutput.
// Fork and execve are safe here; the child has a fresh heap.
size_t runAddr2line(const char* module, Frame* const* frames, int count) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    static char addrText[kMaxFrames][24];
    char tool[] = "/usr/bin/addr2line";
    char opt[] = "-fCe";
    char* argv[kMaxFrames + 4];
    int argc = 0;
    argv[argc++] = tool;
    argv[argc++] = opt;
    argv[argc++] = const_cast<char*>(module);
    for (int k = 0; k < count; ++k) argv[argc++] = hexText(frames[k]->lookup, addrText[k], sizeof addrText[k]);
    argv[argc] = nullptr;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        close(fds[0]);
        char* envp[] = {nullptr};
        execve(tool, argv, envp);
        _exit(127);
    }
    close(fds[1]);
    size_t got = 0;
    for (;;) {
        ssize_t n = read(fds[0], g_toolOutput + got, sizeof g_toolOutput - 1 - got);
        if (n <= 0) break;
        got += size_t(n);
        if (got == sizeof g_toolOutput - 1) break;
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    g_toolOutput[got] = 0;
    return got;
}

char* nextLine(char*& cursor) {
    if (!cursor || !*cursor) return nullptr;
    char* line = cursor;
    char* nl = strchr(cursor, '\n');
    if (nl) {
        *nl = 0;
        cursor = nl + 1;
    } else {
        cursor = nullptr;
    }
    return line;
}

// Readable names from the symbol table and the debug data (which also knows
// static functions), and source lines where the debug data has them.
void resolveSourceLines(int count) {
    bool done[kMaxFrames] = {};
    for (int first = 0; first < count; ++first) {
        if (done[first] || !g_frames[first].module || !g_frames[first].module[0]) continue;
        Frame* batch[kMaxFrames];
        int n = 0;
        for (int k = first; k < count; ++k) {
            if (done[k] || !g_frames[k].module || strcmp(g_frames[k].module, g_frames[first].module) != 0) continue;
            done[k] = true;
            batch[n++] = &g_frames[k];
        }
        if (runAddr2line(g_frames[first].module, batch, n) == 0) continue;
        char* cursor = g_toolOutput;
        for (int k = 0; k < n; ++k) {
            char* func = nextLine(cursor);
            char* loc = nextLine(cursor);
            if (!func || !loc) break;
            const crash::Addr2lineAnswer answer = crash::readAddr2lineAnswer(func, loc);
            Frame& f = *batch[k];
            if (answer.name) copyText(f.name, answer.name);
            if (answer.file) {
                copyText(f.file, answer.file);
                f.line = answer.line;
            }
        }
    }
}

int collectFrames(void* const* pcs, int count) {
    int n = 0;
    for (int i = 0; i < count && n < kMaxFrames; ++i) {
        const uintptr_t pc = uintptr_t(pcs[i]);
        if (pc == 0) break;
        Frame& f = g_frames[n++];
        f = Frame{};
        f.pc = pc;
        // Return addresses point after the call; look up the call itself.
        const uintptr_t at = n == 1 ? pc : pc - 1;
        Dl_info dl{};
        if (!dladdr(reinterpret_cast<void*>(at), &dl)) continue;
        if (dl.dli_sname) {
            copyText(f.name, dl.dli_sname);
            f.displacement = pc - uintptr_t(dl.dli_saddr);
        }
        if (dl.dli_fname) {
            f.module = dl.dli_fname[0] == '/' ? dl.dli_fname : g_selfPath;
            f.lookup = isPositionIndependent(dl.dli_fbase) ? at - uintptr_t(dl.dli_fbase) : at;
        }
    }
    resolveSourceLines(n);
    return n;
}

void writeTrace(int fd, const Fault& f, int frameCount) {
    crash::Out out(fd);
    out.str("MORV Team source port crash: ");
    if (f.sent) {
        // No Windows exception stands for this: the header says what came
        // and from whom, and where the program was when it came.
        out.str(signalName(f.signo)).str(" sent");
        if (f.senderKnown) {
            out.str(" by process ").dec(uint64_t(f.sender));
            if (f.sender == getpid()) out.str(" (itself)");
        }
        out.str(", no fault; interrupted at ").ptr(f.pc).str("\n");
    } else {
        out.str(f.kind).str(" (0x").hex(f.code, 8).str(") at ").ptr(f.pc).str("\n");
    }
    if (f.accessLine && f.addressUnknown)
        out.str("  address not known (a general-protection fault)\n");
    else if (f.accessLine)
        out.str("  ").str(f.writing ? "writing" : "reading").str(" address ").ptr(f.touched).str("\n");
    for (int i = 0; i < frameCount; ++i) {
        const Frame& fr = g_frames[i];
        out.str("  #").decLeft2(unsigned(i)).str(" ").str(fr.name).str(" + 0x").hex(fr.displacement);
        if (fr.line) out.str("  (").str(fr.file).str(":").dec(fr.line).str(")");
        out.str("\n");
    }
}

// The system's words for `err`, untranslated: the translated ones are
// looked up through the locale, which a signal handler may not touch.
void tellSystemWords(crash::Out& out, int err) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    if (const char* words = strerrordesc_np(err)) {
        out.str(words);
        return;
    }
#endif
    out.str("error ").dec(uint64_t(err));
}

// The report file, opened for writing and emptied; -1 when there is none
// to write, which is said on standard error with the reason. Only a regular
// file takes the report. Its path is walked, at the crash, under the rule
// every file the program writes keeps (platform/base/write_target.h): a
// link another user made, on any name of the path, never sends it into a
// file of their choosing, and a file that stands is emptied only where the
// program could write it anyway (not a file with another name in a folder
// others may write, nor another user's file left in a folder of root's).
// The report is written in place, not whole or not at all: a process that
// is dying has no time for a temporary file. It is opened without
// blocking, without following a link put under the name after the look,
// and looked at before it is emptied: a pipe under the name would keep the
// dying program waiting for a reader for ever, a device or terminal would
// take the report somewhere else.
int openReport() {
    static WriteTarget target;  // no heap here, and little stack
    constexpr const char* kNotRegular = "the file is not a regular file";
    int fd = openWriteTarget(g_reportPathC, O_NONBLOCK | O_NOCTTY, target);
    const char* words = target.words;
    int err = target.err;
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) != 0) {
        err = errno;
        close(fd);
        fd = -1;
    } else if (fd >= 0 && !S_ISREG(st.st_mode)) {
        words = kNotRegular;
        close(fd);
        fd = -1;
    } else if (fd < 0 && !words && target.exists && !S_ISREG(target.file.st_mode)) {
        // A pipe nobody reads is not opened (ENXIO), which says nothing of
        // why the report is not there.
        words = kNotRegular;
    }
    if (fd < 0) {
        crash::Out out(2);
        out.str("crash report not written to ").str(g_reportPathC).str(": ");
        if (words)
            out.str(words);
        else
            tellSystemWords(out, err);
        out.str("\n");
    }
    closeWriteTarget(target);
    return fd;
}

void onFault(int sig, siginfo_t* info, void* context) {
    const Fault f = classify(sig, info, static_cast<const ucontext_t*>(context));
    void* pcs[kMaxFrames + 4];
    int count = backtrace(pcs, kMaxFrames + 4);
    // The first frames are this handler and the signal trampoline; the report
    // starts at the faulting instruction.
    int first = 0;
    while (first < count && uintptr_t(pcs[first]) != f.pc) ++first;
    if (first == count) {
        first = count >= 2 ? 1 : 0;
        pcs[first] = reinterpret_cast<void*>(f.pc);
    }
    const int frames = collectFrames(pcs + first, count - first);
    writeTrace(2, f, frames);
    const int fd = openReport();
    if (fd >= 0) {
        writeTrace(fd, f, frames);
        close(fd);
        crash::Out(2).str("crash report written to ").str(g_reportPathC).str("\n");
    }
    // Die as the process would have without us: the default action, then the
    // faulting instruction runs again (or the signal is raised when it was sent).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    if (info->si_code <= 0) raise(sig);
}

void findMainStack() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        g_stackLow = uintptr_t(addr);
        g_stackHigh = g_stackLow + size;
    }
    pthread_attr_destroy(&attr);
}

}  // namespace

const std::string& crashReportPath() { return g_reportPath; }

void installCrashHandler(const std::string& folder) {
    g_reportPath = folder;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') g_reportPath += '/';
    g_reportPath += "zuveride-crash.txt";
    copyText(g_reportPathC, g_reportPath.c_str());
    ssize_t n = readlink("/proc/self/exe", g_selfPath, sizeof g_selfPath - 1);
    g_selfPath[n > 0 ? n : 0] = 0;
    findMainStack();

    // backtrace loads its unwinder on first use, which allocates: do it now,
    // not inside the handler.
    void* warm[2];
    backtrace(warm, 2);

    static char* altStack = static_cast<char*>(std::malloc(kAltStackSize));
    if (altStack) {
        stack_t ss{};
        ss.ss_sp = altStack;
        ss.ss_size = kAltStackSize;
        sigaltstack(&ss, nullptr);
    }
    struct sigaction sa {};
    sa.sa_sigaction = onFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace mt
