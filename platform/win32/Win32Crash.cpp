// The structured-exception frame over POSIX fault signals, and the crash line.
#include "platform/win32/Win32InternalLocal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// One link of a per-thread chain whose nodes live on the stack of RunWithExceptionFilter. The
// outer pointer leads to the enclosing call, so nested filters are asked from the innermost
// outwards.
struct Frame {
    int (*filter)(uint32_t code);
    void (*handler)(uint32_t code);
    Frame* outer;
};

constexpr int kSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kAltStackSize = 64 * 1024;

// A hardware fault is delivered on the thread that caused it, so OnFault finds exactly that
// thread's chain here.
thread_local Frame* t_frame = nullptr;
std::mutex s_installLock;
// Counts the running RunWithExceptionFilter calls of all threads. The signal actions are
// process-wide, so only the step from 0 to 1 saves them and only the step back to 0 restores them.
int s_installCount = 0;
struct sigaction s_previous[kSignalCount];
char s_activity[128];
volatile sig_atomic_t s_crashSignal = 0;

int SignalIndex(int sig) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) return i;
    return -1;
}

// si_code is consulted only for SIGFPE, which covers integer and floating-point faults alike.
uint32_t CodeOf(int sig, const siginfo_t* info) {
    switch (sig) {
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
                case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
                case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
                case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
                case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
                case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
                case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
                default: return EXCEPTION_FLT_INVALID_OPERATION;
            }
        case SIGILL: return EXCEPTION_ILLEGAL_INSTRUCTION;
        default: return EXCEPTION_ACCESS_VIOLATION;   // SIGSEGV, SIGBUS
    }
}

// Filters and handlers run inside the signal handler. Once a filter claims the fault, the process
// ends with status 3 through _exit, which skips atexit handlers and static destructors; the body
// is never resumed.
void OnFault(int sig, siginfo_t* info, void*) {
    uint32_t code = CodeOf(sig, info);
    // Set before the filters run, so that WriteCrashLine can name the signal when a filter or
    // handler calls it.
    s_crashSignal = sig;
    for (Frame* f = t_frame; f; f = f->outer) {
        if (f->filter && f->filter(code) == EXCEPTION_EXECUTE_HANDLER) {
            if (f->handler) f->handler(code);
            _exit(3);
        }
    }
    s_crashSignal = 0;
    // Nobody claimed it: hand it to whoever had it before us (default action
    // when that was "ignore"). A real fault recurs when the instruction runs
    // again; a sent signal is raised anew.
    int i = SignalIndex(sig);
    struct sigaction prev = s_previous[i];
    // sa_handler holds a meaningful value only when SA_SIGINFO is off, so the flag is tested
    // first.
    if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler == SIG_IGN) {
        memset(&prev, 0, sizeof(prev));
        prev.sa_handler = SIG_DFL;
    }
    sigaction(sig, &prev, nullptr);
    // A code of 0 or below marks a signal sent by a process, for example with kill. The signal is
    // blocked while its own handler runs, so it must be unblocked for raise to deliver it here.
    if (info->si_code <= 0) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        raise(sig);
    }
}

void Install() {
    std::lock_guard<std::mutex> guard(s_installLock);
    if (s_installCount++ > 0) return;
    struct sigaction sa;
    memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &sa, &s_previous[i]);
}

void Uninstall() {
    std::lock_guard<std::mutex> guard(s_installLock);
    if (--s_installCount > 0) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &s_previous[i], nullptr);
}

size_t AppendText(char* buf, size_t at, size_t cap, const char* s) {
    while (*s && at + 1 < cap) buf[at++] = *s++;
    return at;
}

}  // namespace

int RunWithExceptionFilter(int (*body)(void*), void* context, int (*filter)(uint32_t code),
                           void (*handler)(uint32_t code)) {
    if (!body) return 0;
    // A fault on an exhausted stack needs a stack of its own for the handler.
    void* altStack = nullptr;
    stack_t old;
    // An alternate stack the thread already has is used as it is and left alone; one is made, and
    // later freed, only when none is set.
    if (sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE)) {
        altStack = malloc(kAltStackSize);
        if (altStack) {
            stack_t ss{};
            ss.ss_sp = altStack;
            ss.ss_size = kAltStackSize;
            if (sigaltstack(&ss, nullptr) != 0) {
                free(altStack);
                altStack = nullptr;
            }
        }
    }
    // The frame is linked before Install, so a fault in the body finds its filter from the first
    // instruction.
    Frame frame{filter, handler, t_frame};
    t_frame = &frame;
    Install();
    int result = body(context);
    Uninstall();
    t_frame = frame.outer;
    if (altStack) {
        // The stack is switched off before its memory is freed, or the kernel would keep a pointer
        // to freed memory.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        free(altStack);
    }
    return result;
}

void SetCrashActivity(const char* activity) {
    if (!activity) {
        s_activity[0] = 0;
        return;
    }
    size_t n = strnlen(activity, sizeof(s_activity) - 1);
    memcpy(s_activity, activity, n);
    s_activity[n] = 0;
}

const char* GetCrashActivity() { return s_activity; }

int GetCrashSignal() { return s_crashSignal; }

void WriteCrashLine(uint32_t code) {
    static const char hex[] = "0123456789ABCDEF";
    char line[256];
    size_t n = AppendText(line, 0, sizeof(line), "crash: exception 0x");
    // Eight digits are written, leading zeros included: code 0x94 gives 00000094.
    for (int shift = 28; shift >= 0; shift -= 4) line[n++] = hex[(code >> shift) & 15];
    n = AppendText(line, n, sizeof(line), " (signal ");
    char digits[12];
    int sig = s_crashSignal, d = 0;
    // Digits come out lowest first and are copied back in reverse. The do loop makes signal 0
    // print as "0".
    do {
        digits[d++] = static_cast<char>('0' + sig % 10);
        sig /= 10;
    } while (sig > 0 && d < 11);
    while (d > 0) line[n++] = digits[--d];
    n = AppendText(line, n, sizeof(line), ") while ");
    // The capacity is one byte smaller here to keep room for the newline.
    n = AppendText(line, n, sizeof(line) - 1, s_activity[0] ? s_activity : "(unknown)");
    line[n++] = '\n';
    ssize_t ignored = write(STDERR_FILENO, line, n);
    (void)ignored;
}
