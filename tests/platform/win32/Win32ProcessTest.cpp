// Cross-process behaviour: named mutexes, FindWindowA and the restore
// request, the crash frame; plus the performance counter.
#include "Win32TestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <fenv.h>

#include <cstring>
#include <string>

using namespace win32test;

namespace {

// Runs the Win32 layer across real process boundaries and through real faults. Tests fork children
// through the fixture, order the two sides with one-byte pipes and judge a child by its exit
// status. The fault bodies run in forked children under RunWithExceptionFilter, paired with a
// filter that claims or passes the exception and a handler that usually turns its code into an
// exit code the parent can compare. The last two tests stay in this process and need no runtime
// directory.
class Win32ProcessTest : public RuntimeDirTest {};

TEST_F(Win32ProcessTest, NamedMutexIsHeldUntilItsHolderDies) {
    Pipe ready, done;
    pid_t child = Fork([&]() -> int {
        HANDLE m = CreateMutexA(nullptr, FALSE, "XdqiIQ");
        // A last error of 0 shows that the child created the mutex itself and did not open an
        // existing one.
        if (!m || GetLastError() != 0) return 1;
        ready.Send();
        done.Receive();   // hold it until told, or until killed
        return 0;
    });
    ASSERT_GT(child, 0);
    // Receive gives 0 after 10 s, so a child that returned early ends the test here and does not
    // hang it.
    ASSERT_EQ(ready.Receive(), 'x');

    HANDLE second = CreateMutexA(nullptr, FALSE, "XdqiIQ");
    ASSERT_NE(second, nullptr);   // a valid handle to the existing mutex
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(second));
    // Another name is independent; names are case-sensitive.
    HANDLE other = CreateMutexA(nullptr, FALSE, "xdqiiq");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(other);

    kill(child, SIGKILL);   // no clean-up runs in the holder
    // The signal is only a request; waiting makes sure the holder has ended before the name is
    // tried again.
    Wait(child);
    HANDLE mine = CreateMutexA(nullptr, FALSE, "XdqiIQ");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // Held by this process now: a second creation here sees it too, and
    // closing that second handle keeps the first one's hold.
    HANDLE again = CreateMutexA(nullptr, FALSE, "XdqiIQ");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(again);
    pid_t probe = Fork([] {
        HANDLE m = CreateMutexA(nullptr, FALSE, "XdqiIQ");
        // Exit code 0 needs both a valid handle and the already-exists error, seen from another
        // process after the second handle was closed.
        return m && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1;
    });
    int status = Wait(probe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(CloseHandle(mine));
    // The handle value is spent after the first close, so a second close must fail and set the
    // error.
    EXPECT_FALSE(CloseHandle(mine));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Win32ProcessTest, MutexNamesWithPathCharactersStayInTheRuntimeDirectory) {
    HANDLE m = CreateMutexA(nullptr, FALSE, "../../escape/name");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // This is what the first name becomes when each slash turns into an underscore. Success while
    // m is still open shows that the two names stay distinct.
    HANDLE n = CreateMutexA(nullptr, FALSE, ".._.._escape_name");   // must not collide
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/../escape"));
    std::string rt = PlatformRuntimeDir();
    // rfind with position 0 is a prefix test: the runtime directory must begin with this test's
    // own directory.
    EXPECT_EQ(rt.rfind(dir_, 0), 0u) << rt;
    CloseHandle(m);
    CloseHandle(n);
}

TEST_F(Win32ProcessTest, FindWindowAcrossProcessesAndRestoreRequest) {
    // Registered before the fork, so the child inherits the class and can create the window.
    EnsureClass("SkTestFind Dedicated");
    Pipe ready, restored, done;
    pid_t child = Fork([&]() -> int {
        // Changes the child's copy of the setting only; the parent stays as SetUp left it.
        PlatformSetHeadless(true);
        HWND w = CreateWindowExA(0, "SkTestFind Dedicated", "The Title", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        if (!w) return 1;
        ShowWindow(w, SW_MINIMIZE);
        // Sent only after minimising, so the parent can neither look for the window nor ask for a
        // restore too early.
        ready.Send();
        // Until restored (a loaded machine may take long to get there).
        for (const DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
            // The loop compares an unsigned difference of ticks, which stays right even if the
            // counter wraps between the two readings.
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            if (!IsIconic(w)) {
                restored.Send('r');
                break;
            }
            Sleep(5);
        }
        // Keeps the window's owner alive while the parent checks it. No byte is sent; the parent
        // ends the child with SIGKILL.
        done.Receive();
        return 0;
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(ready.Receive(), 'x');

    EXPECT_EQ(FindWindowA("SkTestFind", nullptr), nullptr);   // the whole class name must match
    HWND found = FindWindowA("SkTestFind Dedicated", nullptr);
    ASSERT_NE(found, nullptr);
    // Titles match without regard to case, and a null class name accepts a window of another
    // process by title alone.
    EXPECT_EQ(FindWindowA(nullptr, "the title"), found);
    EXPECT_EQ(FindWindowA("SkTestFind Dedicated", "Other"), nullptr);
    char title[64];
    EXPECT_EQ(GetWindowTextA(found, title, sizeof(title)), 9);
    EXPECT_STREQ(title, "The Title");
    EXPECT_EQ(SendMessageA(found, WM_CLOSE, 0, 0), 0);   // not ours: nothing runs here

    EXPECT_TRUE(ShowWindow(found, SW_RESTORE));
    EXPECT_EQ(restored.Receive(), 'r');

    EXPECT_TRUE(IsWindow(found));
    kill(child, SIGKILL);
    Wait(child);
    // Must come after Wait, since the handle stays valid as long as its owner lives.
    EXPECT_FALSE(IsWindow(found));   // its owner is gone
    EXPECT_FALSE(ShowWindow(found, SW_RESTORE));
    EXPECT_EQ(FindWindowA("SkTestFind Dedicated", nullptr), nullptr);
    // The stale record was removed.
    int records = 0;
    if (DIR* d = opendir(PlatformRuntimeDir())) {
        while (dirent* e = readdir(d))
            if (strstr(e->d_name, ".win")) ++records;
        closedir(d);
    }
    EXPECT_EQ(records, 0);
}

TEST_F(Win32ProcessTest, ParentWindowIsFoundFromAChild) {
    EnsureClass("SkTestFindParent");
    PlatformSetHeadless(true);
    HWND w = CreateWindowExA(0, "SkTestFindParent", "P", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The fork copies the parent's window data into the child. A local window answers
    // WM_ERASEBKGND with 1 through the default procedure, a remote one with 0, so the 0 below
    // proves the lookup went across processes.
    pid_t child = Fork([] {
        HWND f = FindWindowA("SkTestFindParent", nullptr);
        char t[8] = {};
        GetWindowTextA(f, t, sizeof(t));
        // A remote handle, not the child's copy of the parent's record.
        return f && strcmp(t, "P") == 0 && SendMessageA(f, WM_ERASEBKGND, 0, 0) == 0 ? 0 : 1;
    });
    int status = Wait(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    DestroyWindow(w);
    // A fresh child checks that destroying the window also withdrew it from other processes; it
    // exits with 1 if it still finds it.
    pid_t after = Fork([] { return FindWindowA("SkTestFindParent", nullptr) ? 1 : 0; });
    status = Wait(after);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Faults are raised by code the sanitizers do not instrument, so the signal
// itself is what happens.
__attribute__((no_sanitize("undefined", "address"), noinline)) int DivideByZero(void* p) {
    // The volatile read keeps the compiler from working out the division in advance, so the fault
    // happens at run time.
    volatile int zero = *static_cast<int*>(p);
    return 10 / zero;
}

__attribute__((no_sanitize("undefined", "address"), noinline)) int FloatDivideByZero(void* p) {
    // By default a float division by zero just gives infinity. Unmasking the exception makes it
    // raise SIGFPE, and doing so in a forked child leaves the test program's own floating-point
    // state alone.
    feenableexcept(FE_DIVBYZERO);
    volatile float zero = static_cast<float>(*static_cast<int*>(p));
    volatile float r = 1.0f / zero;
    return static_cast<int>(r);
}

__attribute__((no_sanitize("undefined", "address"), noinline)) int WriteNull(void* p) {
    // The context is an array whose first element is the null pointer, so reading it succeeds and
    // only the store faults.
    volatile int* target = static_cast<int**>(p)[0];
    *target = 1;
    return 0;
}

// Called only in forked children, so the test program keeps its own stderr.
void QuietStderr() {
    int fd = open("/dev/null", O_WRONLY);
    if (fd >= 0) dup2(fd, STDERR_FILENO);
}

int BodyReturns(void* p) { return *static_cast<int*>(p) + 1; }

volatile uint32_t s_seenCode = 0;
int ClaimAll(uint32_t code) {
    s_seenCode = code;
    return EXCEPTION_EXECUTE_HANDLER;
}
// Passes the fault on to an outer frame, or leaves it unhandled when there is none.
int ClaimNone(uint32_t) { return EXCEPTION_CONTINUE_SEARCH; }
// Exit code tells which exception was handled.
void ExitWithCode(uint32_t code) {
    WriteCrashLine(code);
    // _exit skips the exit handlers and static destructors copied from the test program. The codes
    // differ from 0, which means the body returned, and 29 catches any unexpected exception code.
    _exit(code == EXCEPTION_INT_DIVIDE_BY_ZERO ? 21 : code == EXCEPTION_FLT_DIVIDE_BY_ZERO ? 22
          : code == EXCEPTION_ACCESS_VIOLATION   ? 23
                                                 : 29);
}
// Comes back without ending the process, which leaves the ending to the frame.
void ReturnFromHandler(uint32_t) {}

TEST_F(Win32ProcessTest, CrashFrameMapsFaultsToExceptionCodes) {
    struct Case {
        int (*body)(void*);
        int exitCode;
    };
    static int zero = 0;
    static int* nullTarget[1] = {nullptr};
    const Case cases[] = {{DivideByZero, 21}, {FloatDivideByZero, 22}, {WriteNull, 23}};
    for (const Case& c : cases) {
        pid_t child = Fork([&] {
            QuietStderr();
            SetCrashActivity("testing the frame");
            // WriteNull reads its context as an array of pointers, the other two bodies as an int,
            // so the context must match the body.
            void* ctx = c.body == WriteNull ? static_cast<void*>(nullTarget) : static_cast<void*>(&zero);
            RunWithExceptionFilter(c.body, ctx, ClaimAll, ExitWithCode);
            return 0;
        });
        int status = Wait(child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }
}

TEST_F(Win32ProcessTest, UnclaimedFaultKillsAndReturningHandlerExits) {
    static int zero = 0;
    pid_t child = Fork([] {
        QuietStderr();   // the sanitizer, when present, reports the fault it is given
        RunWithExceptionFilter(DivideByZero, &zero, ClaimNone, ExitWithCode);
        return 0;
    });
    int status = Wait(child);
    // Exit code 0 would mean that no fault occurred, and 21 that the handler ran despite the
    // refusal. Death by signal or another exit code passes, as a sanitizer may end the process its
    // own way.
    EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 21)) << status;

    child = Fork([] {
        QuietStderr();
        RunWithExceptionFilter(DivideByZero, &zero, ClaimAll, ReturnFromHandler);
        return 0;
    });
    status = Wait(child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // After the handler returns, the frame ends the process with 3; the body is not resumed and
    // the child never reaches its return 0.
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(Win32ProcessTest, CrashFrameNestsAndReturnsBodyResult) {
    static int zero = 0;
    int value = 41;
    // Without a fault neither filter nor handler matters: the body turns 41 into 42 and the frame
    // hands that back.
    EXPECT_EQ(RunWithExceptionFilter(BodyReturns, &value, ClaimAll, ExitWithCode), 42);
    // The inner frame passes, the outer one claims.
    pid_t child = Fork([] {
        QuietStderr();
        struct Inner {
            // Has the signature of a body, so one frame can run inside another. Had this inner
            // frame claimed the fault, its returning handler would give 3 and not the 21 expected
            // below.
            static int Run(void* p) { return RunWithExceptionFilter(DivideByZero, p, ClaimNone, ReturnFromHandler); }
        };
        RunWithExceptionFilter(Inner::Run, &zero, ClaimAll, ExitWithCode);
        return 0;
    });
    int status = Wait(child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 21);
}

TEST_F(Win32ProcessTest, CrashLineNamesCodeSignalAndActivity) {
    Pipe err;
    static int zero = 0;
    pid_t child = Fork([&] {
        dup2(err.fd[1], STDERR_FILENO);
        SetCrashActivity("loading level core.lvl");
        RunWithExceptionFilter(DivideByZero, &zero, ClaimAll, ExitWithCode);
        return 0;
    });
    // The parent's copy of the write end must be closed, or the read loop would never see end of
    // file.
    close(err.fd[1]);
    // Keeps the Pipe destructor from closing the same descriptor number again.
    err.fd[1] = -1;
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(err.fd[0], buf, sizeof(buf))) > 0) text.append(buf, static_cast<size_t>(n));
    // Reaped only after the pipe is drained, so a child with much output cannot block on a full
    // pipe while the parent waits.
    Wait(child);
    EXPECT_EQ(text, "crash: exception 0xC0000094 (signal 8) while loading level core.lvl\n");
    SetCrashActivity(nullptr);
    EXPECT_STREQ(GetCrashActivity(), "");
    std::string longText(300, 'x');
    SetCrashActivity(longText.c_str());
    // The 300 characters are cut to 127; longer text is shortened, not refused.
    EXPECT_EQ(strlen(GetCrashActivity()), 127u);
    SetCrashActivity(nullptr);
}

TEST(Win32Time, PerformanceCounterIsMonotonicAtTenMegahertz) {
    LARGE_INTEGER f, a, b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 10000000);
    ASSERT_TRUE(QueryPerformanceCounter(&a));
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&b));
    // At 10 MHz a millisecond is 10000 ticks, so 20 ms make at least 200000.
    EXPECT_GE(b.QuadPart - a.QuadPart, 20 * 10000);   // at least the 20 ms slept
    int64_t last = b.QuadPart;
    for (int i = 0; i < 1000; ++i) {
        QueryPerformanceCounter(&a);
        // Equal readings are allowed; the counter may stand still between two calls but not run
        // backwards.
        ASSERT_GE(a.QuadPart, last);
        last = a.QuadPart;
    }
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Win32Kernel, ThreadPriorityDebuggerAndErrors) {
    HANDLE t = GetCurrentThread();
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_HIGHEST);
    // Restored because later tests run on this same thread.
    SetThreadPriority(t, THREAD_PRIORITY_NORMAL);
    EXPECT_FALSE(IsDebuggerPresent());
    SetLastError(1234);
    EXPECT_EQ(GetLastError(), 1234u);
    EXPECT_FALSE(CloseHandle(nullptr));
}

}  // namespace
