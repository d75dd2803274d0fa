// Crash report: on a fatal signal the cause, the faulting address with its
// module, the registers and the call stack go into the run log and to
// standard error. Also the stack capture and load address of the memory
// tracker.
#include "platform/plat.h"
#include "platform/plat_internal.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#define CRASH_MAX_FRAMES 1024
// Used for each thread's alternate signal stack; an alternate stack already in place is kept only
// if it is at least this large.
#define CRASH_ALT_STACK_SIZE (128 * 1024)

// Set by the first fatal signal and not cleared again. It admits a single report, which is why the
// buffers and registers below can be plain static storage.
static std::atomic<int> In_crash;
static int Crash_quiet;
static int Crash_installed;
static uintptr_t Exe_module;
static uint64_t Exe_file_base;
static int Exe_file_base_known;
static void *Crash_frames[CRASH_MAX_FRAMES];
static char Crash_line[1024];
// Alternate signal stacks are per thread, so this flag is too.
static thread_local int Thread_alt_stack_set;

static const int Crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

// One line of the report: into the log (without its lock: the crashing
// thread may hold it) and to standard error.
static void __attribute__((format(printf, 1, 2))) crash_log_line(const char *fmt, ...)
{
    // The text is formatted into the static line, cut at 1023 characters, and written straight to
    // descriptor 2 without stdio, whose locks the interrupted thread might hold.
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(Crash_line, sizeof Crash_line, fmt, ap);
    va_end(ap);
    plat_log_write_raw(Crash_line);
    plat_write_all(2, Crash_line, strlen(Crash_line));
    plat_write_all(2, "\n", 1);
}

static void crash_log_address(const char *label, uintptr_t addr)
{
    Dl_info info;
    // dladdr finds the module that contains the address. A null address or one outside every
    // module, such as a jump through a bad pointer, is printed without an offset.
    if (addr && dladdr((void *)addr, &info) && info.dli_fbase) {
        const char *name = info.dli_fname && info.dli_fname[0] ? info.dli_fname : "?";
        if (const char *slash = strrchr(name, '/'))
            name = slash[1] ? slash + 1 : name;
        unsigned long long offset = (unsigned long long)(addr - (uintptr_t)info.dli_fbase);
        // For the program itself the line also gives the address addr2line expects: offset plus
        // preferred load address. Offset 0x1139 stays 0x1139 in a position-independent program and
        // becomes 0x401139 in one linked at 0x400000.
        if ((uintptr_t)info.dli_fbase == Exe_module && Exe_file_base_known)
            crash_log_line("%s 0x%016llX  %s+0x%llX  (addr2line 0x%llX)", label, (unsigned long long)addr, name, offset,
                           offset + (unsigned long long)Exe_file_base);
        else
            crash_log_line("%s 0x%016llX  %s+0x%llX", label, (unsigned long long)addr, name, offset);
    } else {
        crash_log_line("%s 0x%016llX  (no module)", label, (unsigned long long)addr);
    }
}

static const char *crash_code_name(uint32_t code)
{
    // These are Windows exception codes, which the report uses to describe signals. A code without
    // an entry is printed as plain "exception", as happens for SIGABRT.
    switch (code) {
    case 0x80000002u: return "data misalignment";
    case 0x80000003u: return "breakpoint";
    case 0xC0000005u: return "access violation";
    case 0xC0000006u: return "in page error";
    case 0xC000001Du: return "illegal instruction";
    case 0xC000008Cu: return "array bounds exceeded";
    case 0xC000008Eu: return "float divide by zero";
    case 0xC0000090u: return "float invalid operation";
    case 0xC0000091u: return "float overflow";
    case 0xC0000092u: return "float stack check";
    case 0xC0000094u: return "integer divide by zero";
    case 0xC0000095u: return "integer overflow";
    case 0xC0000096u: return "privileged instruction";
    case 0xC00000FDu: return "stack overflow";
    case 0xC0000374u: return "heap corruption";
    case 0xC0000409u: return "stack buffer overrun or fast fail";
    default: return "exception";
    }
}

struct crash_regs {
    // Stays 0 on processors other than x86-64. The register dump is then left out, and rip is 0,
    // which crash_stack_walk takes as an unknown fault address.
    int known;
    uint64_t rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp, r8, r9, r10, r11, r12, r13, r14, r15, rip;
    uint64_t eflags, err;
};

static crash_regs Crash_regs;

static void crash_take_regs(const ucontext_t *uc)
{
    memset(&Crash_regs, 0, sizeof Crash_regs);
#if defined(__x86_64__)
    if (!uc)
        return;
    const greg_t *g = uc->uc_mcontext.gregs;
    Crash_regs.known = 1;
    Crash_regs.rax = (uint64_t)g[REG_RAX];
    Crash_regs.rbx = (uint64_t)g[REG_RBX];
    Crash_regs.rcx = (uint64_t)g[REG_RCX];
    Crash_regs.rdx = (uint64_t)g[REG_RDX];
    Crash_regs.rsi = (uint64_t)g[REG_RSI];
    Crash_regs.rdi = (uint64_t)g[REG_RDI];
    Crash_regs.rbp = (uint64_t)g[REG_RBP];
    Crash_regs.rsp = (uint64_t)g[REG_RSP];
    Crash_regs.r8 = (uint64_t)g[REG_R8];
    Crash_regs.r9 = (uint64_t)g[REG_R9];
    Crash_regs.r10 = (uint64_t)g[REG_R10];
    Crash_regs.r11 = (uint64_t)g[REG_R11];
    Crash_regs.r12 = (uint64_t)g[REG_R12];
    Crash_regs.r13 = (uint64_t)g[REG_R13];
    Crash_regs.r14 = (uint64_t)g[REG_R14];
    Crash_regs.r15 = (uint64_t)g[REG_R15];
    Crash_regs.rip = (uint64_t)g[REG_RIP];
    Crash_regs.eflags = (uint64_t)g[REG_EFL];
    Crash_regs.err = (uint64_t)g[REG_ERR];
#else
    (void)uc;
#endif
}

// The exception code that names a signal and its cause.
static uint32_t crash_signal_code(int sig, const siginfo_t *info)
{
    // Reads Crash_regs for the stack check, so crash_take_regs has to run first.
    int code = info ? info->si_code : 0;
    switch (sig) {
    case SIGSEGV: {
        // A fault just below the stack pointer is the stack running out.
        uintptr_t fault = info ? (uintptr_t)info->si_addr : 0;
        uintptr_t sp = (uintptr_t)Crash_regs.rsp;
        // The window reaches from 64 KiB below the stack pointer to 4 KiB above it, as a function
        // with a large frame can touch memory well past the end. With rsp at 0x7FFC0000, a fault
        // at 0x7FFBFFF8 counts as stack overflow and one at 0x10 as an access violation.
        if (Crash_regs.known && fault && fault <= sp + 4096 && fault + 65536 >= sp)
            return 0xC00000FDu;
        return 0xC0000005u;
    }
    case SIGBUS: return code == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGILL: return (code == ILL_PRVOPC || code == ILL_PRVREG) ? 0xC0000096u : 0xC000001Du;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return 0xC0000094u;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTINV: return 0xC0000090u;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTSUB: return 0xC000008Cu;
        default: return 0xC0000094u;
        }
    case SIGTRAP: return 0x80000003u;
    default: return 0xE0000001u;
    }
}

static void crash_stack_walk(uintptr_t pc)
{
    int n = backtrace(Crash_frames, CRASH_MAX_FRAMES);
    // Leave out the handler and the signal frame: the stack starts at the
    // faulting instruction when the unwinder found it.
    int start = -1;
    for (int i = 0; i < n; i++) {
        if ((uintptr_t)Crash_frames[i] == pc) {
            start = i;
            break;
        }
    }
    int count;
    if (start >= 0) {
        count = n - start;
        // The ranges overlap, which memmove allows and memcpy would not.
        memmove(Crash_frames, Crash_frames + start, (size_t)count * sizeof Crash_frames[0]);
    } else if (pc) {
        // Unknown code: the faulting address, then what the unwinder had
        // beyond the handler's own two frames.
        int skip = n > 2 ? 2 : n;
        // One more than the frames kept, for the faulting address put in front: 12 frames found
        // give 11, pc and the last 10. When the unwinder finds nothing, the list is pc alone.
        count = n - skip + 1;
        if (count > CRASH_MAX_FRAMES)
            count = CRASH_MAX_FRAMES;
        memmove(Crash_frames + 1, Crash_frames + skip, (size_t)(count - 1) * sizeof Crash_frames[0]);
        Crash_frames[0] = (void *)pc;
    } else {
        count = n;
    }
    crash_log_line("Stack (%d frames):", count);
    for (int i = 0; i < count; i++) {
        // Long stacks, as from endless recursion, show the first 40 and the last 16 frames. With
        // 200 frames, #0 to #39 are printed, then a line for the 144 left out, then i jumps to 184
        // and #184 to #199 follow.
        if (count > 56 && i == 40) {
            crash_log_line("  ... %d frames", count - 56);
            i = count - 16;
        }
        char label[16];
        snprintf(label, sizeof label, "  #%-3d", i);
        crash_log_address(label, (uintptr_t)Crash_frames[i]);
    }
}

static void crash_report(const char *message, int sig, const siginfo_t *info)
{
    // The kernel's thread id, the number that debuggers and /proc show.
    crash_log_line("CRASH: %s in thread %lu", message, (unsigned long)syscall(SYS_gettid));
    uint32_t code = crash_signal_code(sig, info);
    crash_log_line("Exception 0x%08lX (%s)", (unsigned long)code, crash_code_name(code));
    crash_log_address("Address", (uintptr_t)Crash_regs.rip);
    if (code == 0xC0000005u && info) {
        // Page-fault error code: bit 1 a write, bit 4 an instruction fetch.
        const char *how = (Crash_regs.err & 16) ? "executed" : (Crash_regs.err & 2) ? "wrote" : "read";
        crash_log_line("The code %s the address 0x%016llX", how, (unsigned long long)(uintptr_t)info->si_addr);
    }
    if (Crash_regs.known) {
        const crash_regs &r = Crash_regs;
        crash_log_line("Registers:");
        crash_log_line("  RAX %016llX  RBX %016llX  RCX %016llX  RDX %016llX", (unsigned long long)r.rax,
                       (unsigned long long)r.rbx, (unsigned long long)r.rcx, (unsigned long long)r.rdx);
        crash_log_line("  RSI %016llX  RDI %016llX  RBP %016llX  RSP %016llX", (unsigned long long)r.rsi,
                       (unsigned long long)r.rdi, (unsigned long long)r.rbp, (unsigned long long)r.rsp);
        crash_log_line("  R8  %016llX  R9  %016llX  R10 %016llX  R11 %016llX", (unsigned long long)r.r8,
                       (unsigned long long)r.r9, (unsigned long long)r.r10, (unsigned long long)r.r11);
        crash_log_line("  R12 %016llX  R13 %016llX  R14 %016llX  R15 %016llX", (unsigned long long)r.r12,
                       (unsigned long long)r.r13, (unsigned long long)r.r14, (unsigned long long)r.r15);
        crash_log_line("  RIP %016llX  EFLAGS %08lX", (unsigned long long)r.rip, (unsigned long)r.eflags);
    }
    // Comes after the cause and the registers, so those are already written out if unwinding a
    // damaged stack faults again.
    crash_stack_walk((uintptr_t)Crash_regs.rip);
    // No minidump writer on this system.
    crash_log_line("Minidump: not written (no dbghelp.dll or no log)");
    crash_log_line("CRASH report end");
    // The message box is not shown from a signal handler.
}

static void crash_on_signal(int sig, siginfo_t *info, void *uctx)
{
    // The exchange lets just the first signal through to the report. Later ones land here,
    // whichever signal they are.
    if (In_crash.exchange(1)) {
        // A fault during the report: no second report, the process ends.
        if (sig == SIGABRT)
            _exit(3);
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    // Must come before crash_report: the choice of code, the address line and the stack walk all
    // read the saved registers.
    crash_take_regs((const ucontext_t *)uctx);
    if (sig == SIGABRT) {
        crash_report("abort() (signal SIGABRT)", sig, info);
        // An abort ends with exit status 3, while the other signals end the process through their
        // default action.
        _exit(3);
    }
    crash_report("unhandled exception", sig, info);
    // Let the default action end the process with the signal.
    signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // process when the handler returns. The parent sees death by the original signal.
    raise(sig);
}

void plat_crash_thread_init(void)
{
    // Every thread that should be able to report a stack overflow has to call this for itself.
    // Without an alternate stack the handler would need the very stack that has run out, and the
    // process would end without a report.
    if (Thread_alt_stack_set)
        return;
    stack_t old;
    // Keeps an alternate stack installed by someone else if it is large enough for the report, and
    // replaces a smaller one.
    if (sigaltstack(nullptr, &old) == 0 && !(old.ss_flags & SS_DISABLE) && old.ss_size >= CRASH_ALT_STACK_SIZE) {
        Thread_alt_stack_set = 1;
        return;
    }
    // Kept for the thread's life (a thread's alternate stack cannot be freed
    // while it may still fault).
    void *mem = mmap(nullptr, CRASH_ALT_STACK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The flag stays unset on failure, so a later call on this thread tries again.
    if (mem == MAP_FAILED)
        return;
    stack_t ss;
    memset(&ss, 0, sizeof ss);
    ss.ss_sp = mem;
    ss.ss_size = CRASH_ALT_STACK_SIZE;
    if (sigaltstack(&ss, nullptr) == 0)
        Thread_alt_stack_set = 1;
    else
        munmap(mem, CRASH_ALT_STACK_SIZE);
}

// The program file's preferred load address: the first loaded segment's
// address in its ELF header (0 for a position-independent program).
static int exe_preferred_base(uint64_t *base)
{
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // Only the first 4096 bytes are read. The program headers normally follow the 64-byte ELF
    // header directly, so there is room for 72 of them at 56 bytes each.
    unsigned char buf[4096];
    ssize_t got = read(fd, buf, sizeof buf);
    close(fd);
    // A return of 0 means the base is unknown, and address lines then go without the addr2line
    // value. That differs from success with a base of 0.
    if (got < (ssize_t)sizeof(Elf64_Ehdr) || memcmp(buf, ELFMAG, SELFMAG) != 0 || buf[EI_CLASS] != ELFCLASS64)
        return 0;
    Elf64_Ehdr eh;
    memcpy(&eh, buf, sizeof eh);
    if (eh.e_phentsize != sizeof(Elf64_Phdr))
        return 0;
    for (unsigned i = 0; i < eh.e_phnum; i++) {
        uint64_t off = eh.e_phoff + (uint64_t)i * sizeof(Elf64_Phdr);
        // A header not wholly inside the bytes read ends the search instead of being read past the
        // buffer.
        if (off + sizeof(Elf64_Phdr) > (uint64_t)got)
            return 0;
        // Copied out because the byte buffer need not be aligned for the structure.
        Elf64_Phdr ph;
        memcpy(&ph, buf + off, sizeof ph);
        if (ph.p_type == PT_LOAD) {
            // Subtracting the file offset and rounding down to the alignment gives where file
            // offset 0 would be loaded: address 0x401000 at offset 0x1000 gives 0x400000. An
            // alignment of 0 means none, and 1 makes the mask leave the value unchanged.
            uint64_t align = ph.p_align ? ph.p_align : 1;
            *base = (ph.p_vaddr - ph.p_offset) & ~(align - 1);
            return 1;
        }
    }
    return 0;
}

void plat_crash_install(int quiet)
{
    Crash_quiet = quiet;
    // The lookups are done once, outside any handler, since they open files and may load
    // libraries. A repeated call only sets the handlers again.
    if (!Crash_installed) {
        Crash_installed = 1;
        Exe_module = plat_module_base();
        Exe_file_base_known = exe_preferred_base(&Exe_file_base);
        // Load the unwinder now, not inside a signal handler.
        void *warm[4];
        backtrace(warm, 4);
    }
    // Handlers apply to the whole process but the alternate stack only to the calling thread;
    // other threads need their own call.
    plat_crash_thread_init();
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = crash_on_signal;
    // SA_SIGINFO passes the fault address and the registers to the handler. SA_ONSTACK runs it on
    // the alternate stack.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Nothing extra is blocked during the handler, so a different fault inside the report still
    // reaches crash_on_signal and its In_crash check.
    sigemptyset(&sa.sa_mask);
    for (int sig : Crash_signals)
        sigaction(sig, &sa, nullptr);
}

static void (*volatile Crash_hook)(int sig);

static void crash_on_hook_signal(int sig, siginfo_t *, void *)
{
    int number = sig == SIGSEGV ? 11 : sig == SIGFPE ? 8 : sig == SIGILL ? 4 : 22;
    // Read once into a local, so the pointer tested is the pointer called even if the hook is
    // changed meanwhile.
    if (void (*hook)(int) = Crash_hook)
        hook(number);
    // Reached when the hook returns or there is none. The exit status is 111 for SIGSEGV, 108 for
    // SIGFPE, 104 for SIGILL and 122 for SIGABRT. No crash report is written on this path.
    _exit(number + 100);
}

void plat_crash_set_hook(void (*hook)(int sig))
{
    static const int Hook_signals[] = {SIGSEGV, SIGFPE, SIGILL, SIGABRT};
    plat_crash_thread_init();
    // Stored before the handlers are switched, so a signal arriving right after the switch finds
    // the new hook.
    Crash_hook = hook;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = hook ? crash_on_hook_signal : crash_on_signal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    // SIGBUS and SIGTRAP are not in this list and keep whatever handling they had. Passing null
    // gives the four signals back to the crash report if it was installed, otherwise to the
    // default action.
    for (int sig : Hook_signals)
        if (hook || Crash_installed)
            sigaction(sig, &sa, nullptr);
        else
            signal(sig, SIG_DFL);
}

int plat_raw_create(const char *path)
{
    // Creates the file or empties an existing one. A null path gives -1 like a failed open, and
    // plat_raw_write and plat_raw_close accept that -1, so a caller can skip the check in between.
    return path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
}

int plat_raw_write(int fd, const void *data, size_t len)
{
    return fd >= 0 && plat_write_all(fd, data, len);
}

void plat_raw_close(int fd)
{
    if (fd >= 0)
        close(fd);
}

void plat_exit_now(int code)
{
    // Ends the process at once: no atexit handlers, no static destructors and no flushing of stdio
    // buffers.
    _exit(code);
}

int plat_stack_trace(void **out, int n)
{
    if (!out || n <= 0)
        return 0;
    // Two more for this function and its caller.
    void *frames[CRASH_MAX_FRAMES + 2];
    // The two skipped frames are captured on top of the n wanted: 8 requested means 10 captured.
    // Large requests are limited by the array, so at most 1024 addresses are returned.
    int want = n + 2;
    if (want > (int)(sizeof frames / sizeof frames[0]))
        want = (int)(sizeof frames / sizeof frames[0]);
    int got = backtrace(frames, want);
    int count = 0;
    // The first address returned is the one that called this function's caller. That holds only
    // while neither of the two skipped functions is inlined, as an inlined one has no frame.
    for (int i = 2; i < got && count < n; i++)
        out[count++] = frames[i];
    return count;
}

uintptr_t plat_module_base(void)
{
    Dl_info info;
    // Looks up its own address, so the result is the load address of whichever module this code is
    // linked into, or 0 if the lookup fails.
    if (dladdr((void *)&plat_module_base, &info) && info.dli_fbase)
        return (uintptr_t)info.dli_fbase;
    return 0;
}

// ---- Faults on purpose ----

int plat_crash_kind_from_name(const char *name)
{
    static const struct {
        const char *name;
        int kind;
    } kinds[] = {
        {"null", PLAT_CRASH_NULL_WRITE},
        {"read", PLAT_CRASH_NULL_READ},
        {"abort", PLAT_CRASH_ABORT},
        {"divide", PLAT_CRASH_DIVIDE_BY_ZERO},
        {"ill", PLAT_CRASH_ILLEGAL_INSTRUCTION},
        {"int3", PLAT_CRASH_BREAKPOINT},
        {"overflow", PLAT_CRASH_STACK_OVERFLOW},
    };
    if (!name)
        return 0;
    // The match is exact and case-sensitive. An unknown name gives 0, the same as null.
    for (const auto &k : kinds)
        if (strcmp(name, k.name) == 0)
            return k.kind;
    return 0;
}

// Starts at 0 and is volatile, so the compiler cannot assume its value. The tests below take their
// null pointer and zero divisor from it; with plain constants the compiler could drop or rewrite
// the faulting code.
static volatile int Crash_sink;

__attribute__((noinline, no_sanitize("address", "undefined"))) static int crash_recurse(int depth)
{
    volatile char pad[512];
    pad[0] = (char)depth;
    Crash_sink = pad[0];
    // Not true for any value a char can hold, but the volatile read hides that, so the compiler
    // has to treat the recursion as one that can end.
    if (Crash_sink == 0x7FFFFFFF)
        return 0;
    // Adding pad[0] after the call keeps this from becoming a tail call, which would reuse the
    // frame and loop forever. Each level takes at least 512 bytes, so an 8 MiB stack is gone
    // within 16384 calls.
    return crash_recurse(depth + 1) + pad[0];
}

// The sanitizers are switched off here because they would catch the fault themselves before the
// signal reached the handler under test.
__attribute__((noinline, no_sanitize("address", "undefined"))) void plat_crash_test(int kind)
{
    switch (kind) {
    case PLAT_CRASH_NULL_WRITE: {
        volatile int *p = (volatile int *)(uintptr_t)Crash_sink;
        *p = 1;
        break;
    }
    case PLAT_CRASH_NULL_READ: {
        volatile int *p = (volatile int *)(uintptr_t)Crash_sink;
        Crash_sink = *p;
        break;
    }
    case PLAT_CRASH_ABORT: abort();
    case PLAT_CRASH_DIVIDE_BY_ZERO: {
#if defined(__x86_64__)
        int a = 1, b = Crash_sink, q;
        // The division is written as an instruction since dividing by zero is undefined in C++ and
        // need not trap. cltd extends eax into edx, making the dividend 1, and idivl by 0 then
        // raises SIGFPE.
        asm volatile("cltd\n\tidivl %2" : "=a"(q) : "a"(a), "r"(b) : "rdx", "cc");
        Crash_sink = q;
#else
        volatile int zero = Crash_sink;
        Crash_sink = 1 / zero;
#endif
        break;
    }
    // Raises an illegal-instruction signal on x86. Like abort above, it does not return, so no
    // break is needed.
    case PLAT_CRASH_ILLEGAL_INSTRUCTION: __builtin_trap();
    case PLAT_CRASH_BREAKPOINT:
#if defined(__x86_64__) || defined(__i386__)
        asm volatile("int3");
#else
        raise(SIGTRAP);
#endif
        break;
    // Storing the result keeps the call from being discarded as unused.
    case PLAT_CRASH_STACK_OVERFLOW: Crash_sink = crash_recurse(0); break;
    default: break;
    }
}
