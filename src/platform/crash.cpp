#include "platform/crash.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/crash_format.h"

// The report keeps the lines of the Windows port's crash filter: the fault is
// named by its Windows exception code and kind, followed by up to 40 frames.
// Everything below the handler runs inside a signal handler: no heap, no
// stdio, only async-signal-safe calls (write, open, fork, execve, waitpid).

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
    uintptr_t touched;
    uintptr_t pc;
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

Fault classify(int sig, const siginfo_t* info, const ucontext_t* uc) {
    Fault f{};
    uintptr_t sp = 0;
#if defined(__x86_64__)
    f.pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
    sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
    const bool writeBit = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
    (void)uc;
    const bool writeBit = false;
#endif
    f.touched = uintptr_t(info->si_addr);
    switch (sig) {
        case SIGSEGV:
            if (nearStack(f.touched, sp)) {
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

// Runs addr2line on one address; on success `func`, `file` and `line` hold its
// answer. Fork and execve are safe here; the child has a fresh heap.
bool sourceLine(const char* module, uintptr_t address, char* func, size_t funcSize, char* file, size_t fileSize,
                unsigned long& line) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    char addr[24];
    {
        int i = sizeof addr - 1;
        addr[i] = 0;
        uintptr_t v = address;
        do {
            addr[--i] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v && i > 2);
        addr[--i] = 'x';
        addr[--i] = '0';
        memmove(addr, addr + i, sizeof addr - size_t(i));
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        close(fds[0]);
        char tool[] = "/usr/bin/addr2line";
        char opt[] = "-fCe";
        char* argv[] = {tool, opt, const_cast<char*>(module), addr, nullptr};
        char* envp[] = {nullptr};
        execve(tool, argv, envp);
        _exit(127);
    }
    close(fds[1]);
    char buf[2048];
    size_t got = 0;
    for (;;) {
        ssize_t n = read(fds[0], buf + got, sizeof buf - 1 - got);
        if (n <= 0) break;
        got += size_t(n);
        if (got == sizeof buf - 1) break;
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    buf[got] = 0;
    // Two lines: function, then file:line ("??:0" or "??:?" when unknown).
    char* nl = static_cast<char*>(memchr(buf, '\n', got));
    if (!nl) return false;
    *nl = 0;
    char* loc = nl + 1;
    char* end = strchr(loc, '\n');
    if (end) *end = 0;
    char* colon = strrchr(loc, ':');
    if (!colon || colon[1] < '1' || colon[1] > '9' || loc[0] == '?') return false;
    *colon = 0;
    line = 0;
    for (char* p = colon + 1; *p >= '0' && *p <= '9'; ++p) line = line * 10 + unsigned(*p - '0');
    strncpy(func, buf, funcSize - 1);
    func[funcSize - 1] = 0;
    const char* base = strrchr(loc, '/');
    strncpy(file, base ? base + 1 : loc, fileSize - 1);
    file[fileSize - 1] = 0;
    return true;
}

bool isPositionIndependent(const void* base) {
    const auto* ehdr = static_cast<const Elf64_Ehdr*>(base);
    return base && memcmp(ehdr->e_ident, ELFMAG, SELFMAG) == 0 && ehdr->e_type == ET_DYN;
}

void writeTrace(int fd, const Fault& f, void* const* frames, int count) {
    crash::Out out(fd);
    out.str("MORV Team source port crash: ").str(f.kind).str(" (0x").hex(f.code, 8).str(") at ").ptr(f.pc).str("\n");
    if (f.accessLine) out.str("  ").str(f.writing ? "writing" : "reading").str(" address ").ptr(f.touched).str("\n");
    for (int i = 0; i < count && i < kMaxFrames; ++i) {
        uintptr_t pc = uintptr_t(frames[i]);
        if (pc == 0) break;
        // Return addresses point after the call; look up the call itself.
        uintptr_t lookup = i == 0 ? pc : pc - 1;
        Dl_info dl{};
        const char* name = "?";
        uintptr_t displacement = 0;
        if (dladdr(reinterpret_cast<void*>(lookup), &dl) && dl.dli_sname) {
            name = dl.dli_sname;
            displacement = pc - uintptr_t(dl.dli_saddr);
        }
        char func[512], file[512];
        unsigned long line = 0;
        bool found = false;
        if (dl.dli_fname) {
            const char* module = dl.dli_fname[0] == '/' ? dl.dli_fname : g_selfPath;
            uintptr_t rel = isPositionIndependent(dl.dli_fbase) ? lookup - uintptr_t(dl.dli_fbase) : lookup;
            found = module[0] && sourceLine(module, rel, func, sizeof func, file, sizeof file, line);
            // The debug data names static functions too, and demangled.
            if (found && func[0] != '?') name = func;
        }
        out.str("  #").decLeft2(unsigned(i)).str(" ").str(name).str(" + 0x").hex(displacement);
        if (found) out.str("  (").str(file).str(":").dec(line).str(")");
        out.str("\n");
    }
}

void onFault(int sig, siginfo_t* info, void* context) {
    const Fault f = classify(sig, info, static_cast<const ucontext_t*>(context));
    void* frames[kMaxFrames + 2];
    int count = backtrace(frames, kMaxFrames + 2);
    // The first frames are this handler and the signal trampoline; the report
    // starts at the faulting instruction.
    int first = 0;
    while (first < count && uintptr_t(frames[first]) != f.pc) ++first;
    if (first == count) {
        first = count >= 2 ? 1 : 0;
        frames[first] = reinterpret_cast<void*>(f.pc);
    }
    void* const* shown = frames + first;
    int shownCount = count - first;
    writeTrace(2, f, shown, shownCount);
    int fd = open(g_reportPathC, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeTrace(fd, f, shown, shownCount);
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
    strncpy(g_reportPathC, g_reportPath.c_str(), sizeof g_reportPathC - 1);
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
