// The keyboard LCD SDK over the g15daemon client: one connection, one device,
// a worker thread for the socket I/O.
#include "platform/lcd/LgLcd.h"

#include "platform/win32/PlatformAllocScope.h"

#include <g15daemon_client.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Connection and device are fixed numbers, as one of each can exist; every call checks its
// argument against them.
constexpr int kConnection = 1;
constexpr int kDevice = 1;
constexpr auto kButtonQueryPeriod = std::chrono::milliseconds(100);
constexpr int kSocketTimeoutMs = 200;
constexpr int kDefaultDaemonPort = 15550;
constexpr auto kConnectDeadline = std::chrono::milliseconds(1000);
constexpr char kDaemonHello[] = "G15 daemon HELLO";
// sizeof counts the terminating zero of the literal as well, so 17 - 1 = 16 bytes are awaited and
// compared.
constexpr int kDaemonHelloBytes = sizeof kDaemonHello - 1;
// Daemon key bits of the soft buttons L2-L5 (L1 cycles the daemon's screens).
constexpr unsigned long kSoftKeyBits[4] = {1ul << 23, 1ul << 24, 1ul << 25, 1ul << 26};

// The lock guards what caller and worker exchange while the worker runs: stop, framePending, frame
// and buttons. The socket is written only while no worker runs, before the thread starts or after
// it is joined. The flags initialised and opened belong to the calling thread alone.
struct LcdLink {
    std::mutex lock;
    std::condition_variable wake;
    std::thread worker;
    int socket = -1;
    bool initialised = false;
    bool opened = false;
    bool stop = false;
    bool framePending = false;
    char frame[G15_BUFSIZE] = {};
    DWORD buttons = 0;
};

// The one link of the process, built on first use. Disconnect before the process ends: destroying
// a std::thread that was not joined terminates the program.
LcdLink& Link() {
    static LcdLink link;
    return link;
}

// Runs from lgLcdConnectA until StopWorker or a failed send. Each round sends the newest bitmap if
// one waits, then asks for the keys if their period has passed.
void WorkerLoop() {
    LcdLink& link = Link();
    char frame[G15_BUFSIZE];
    // Starting one period in the past makes the first wait expire at once, so the first round may
    // already ask for the keys.
    auto lastQuery = std::chrono::steady_clock::now() - kButtonQueryPeriod;
    std::unique_lock<std::mutex> guard(link.lock);
    while (!link.stop) {
        // Wakes early for a bitmap or a stop, otherwise when the next key query is due.
        link.wake.wait_until(guard, lastQuery + kButtonQueryPeriod, [&] { return link.stop || link.framePending; });
        if (link.stop) break;
        const int sock = link.socket;
        bool send = false;
        if (link.framePending) {
            // The copy lets lgLcdUpdateBitmap write the next bitmap while this one is being sent.
            std::memcpy(frame, link.frame, sizeof frame);
            link.framePending = false;
            send = true;
        }
        // Socket calls may block, so they run unlocked; otherwise a slow daemon would hold up
        // callers that update the bitmap or read the buttons.
        guard.unlock();
        if (send && g15_send(sock, frame, sizeof frame) < 0) {
            guard.lock();
            // A failed send ends the thread only. The socket stays open until lgLcdDisconnect has
            // joined the worker and closes the screen.
            break;
        }
        DWORD buttons = 0;
        bool asked = false;
        const auto now = std::chrono::steady_clock::now();
        pollfd readable{sock, POLLIN, 0};
        // The key query reads the daemon's next key-state message: only ask when one waits.
        if (now - lastQuery >= kButtonQueryPeriod && poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN)) {
            lastQuery = now;
            const unsigned long keys = g15_send_cmd(sock, G15DAEMON_GET_KEYSTATE, 0);
            // Moves the daemon's bits 23 to 26 down to bits 0 to 3: a key state with only bit 24
            // set gives 0x2, LGLCDBUTTON_BUTTON1.
            for (int i = 0; i < 4; ++i)
                if (keys & kSoftKeyBits[i]) buttons |= 1u << i;
            asked = true;
        }
        // With no message waiting the period must still restart. Otherwise the wait's deadline
        // would stay in the past and the loop would spin without sleeping.
        if (!asked && now - lastQuery >= kButtonQueryPeriod) lastQuery = now;
        guard.lock();
        // Without a new answer the previous button state stays in place.
        if (asked) link.buttons = buttons;
    }
}

// Text that is not wholly a number from 1 to 65535 gives the default port: "15551" is taken,
// "15551x", "0" and "70000" are not.
int DaemonPort() {
    const char* text = std::getenv("SK_LCD_DAEMON_PORT");
    if (text == nullptr || *text == '\0') return kDefaultDaemonPort;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    return *end == '\0' && port > 0 && port <= 65535 ? static_cast<int>(port) : kDefaultDaemonPort;
}

// Never negative, because poll takes a negative timeout as an endless wait. Less than a full
// millisecond counts as 0, which makes poll check once without waiting.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `sock` until the deadline; false on a timeout or an error.
bool WaitFor(int sock, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd p{sock, events, 0};
        const int r = poll(&p, 1, MillisecondsLeft(deadline));
        // Also true when poll reports an error or hang-up instead of the awaited event; the
        // caller's next socket call then finds out which it was.
        if (r > 0) return true;
        // A signal only interrupts the wait; the next round polls again with the time that
        // remains.
        if (r == 0 || errno != EINTR) return false;
    }
}

// Connects to the daemon on loopback and opens a pixel-buffer screen, all
// within the deadline: a daemon that is silent, talks garbage or closes
// costs at most the deadline and leaves no socket open. The client library's
// own connect waits for the hello without a deadline, on its fixed port.
DWORD ConnectDaemon(int port, std::chrono::milliseconds limit, int* out) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Non-blocking, so that connect and recv return at once and all waiting happens in WaitFor
    // under the shared deadline.
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (sock < 0) return ERROR_FILE_NOT_FOUND;
    // Every failure after this point goes through here, so the socket is closed and *out stays
    // untouched.
    auto fail = [sock](DWORD error) {
        close(sock);
        return error;
    };
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) return fail(ERROR_FILE_NOT_FOUND);
        if (!WaitFor(sock, POLLOUT, deadline)) return fail(ERROR_TIMEOUT);
        int error = 0;
        socklen_t size = sizeof error;
        // A writable socket only means that the attempt has finished; SO_ERROR tells whether it
        // succeeded.
        if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return fail(ERROR_FILE_NOT_FOUND);
    }
    char hello[kDaemonHelloBytes];
    int got = 0;
    // TCP may deliver the hello in pieces, say 10 bytes and then 6. Asking only for the missing
    // bytes leaves whatever follows the hello in the socket for later reads.
    while (got < kDaemonHelloBytes) {
        if (!WaitFor(sock, POLLIN, deadline)) return fail(ERROR_TIMEOUT);
        const ssize_t n = recv(sock, hello + got, static_cast<size_t>(kDaemonHelloBytes - got), 0);
        if (n == 0) return fail(ERROR_INVALID_DATA);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return fail(ERROR_INVALID_DATA);
        }
        got += static_cast<int>(n);
    }
    if (std::memcmp(hello, kDaemonHello, kDaemonHelloBytes) != 0) return fail(ERROR_INVALID_DATA);
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that could
    // end the process.
    if (!WaitFor(sock, POLLOUT, deadline) || send(sock, "GBUF", 4, MSG_NOSIGNAL) != 4) return fail(ERROR_TIMEOUT);
    // Back to blocking mode, where the send and receive timeouts that lgLcdConnectA sets next take
    // effect.
    const int flags = fcntl(sock, F_GETFL);
    if (flags < 0 || fcntl(sock, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(ERROR_INVALID_DATA);
    *out = sock;
    return ERROR_SUCCESS;
}

void StopWorker() {
    LcdLink& link = Link();
    {
        std::lock_guard<std::mutex> guard(link.lock);
        // Set under the lock, so the worker cannot check the flag, miss the change and go to sleep
        // after the notification.
        link.stop = true;
    }
    link.wake.notify_all();
    // A worker that already left its loop after a failed send is still joinable and must be joined
    // before link.worker can be assigned again.
    if (link.worker.joinable()) link.worker.join();
    // Cleared only once the thread is gone, so that the worker of the next connection does not
    // stop at once.
    link.stop = false;
}

}  // namespace

DWORD lgLcdInit() {
    LcdLink& link = Link();
    if (link.initialised) return ERROR_ALREADY_INITIALIZED;
    link.initialised = true;
    return ERROR_SUCCESS;
}

DWORD lgLcdDeInit() {
    LcdLink& link = Link();
    if (link.socket >= 0) lgLcdDisconnect(kConnection);
    link.initialised = false;
    return ERROR_SUCCESS;
}

DWORD lgLcdConnectA(lgLcdConnectContextA* context) {
    LcdLink& link = Link();
    if (context == nullptr) return ERROR_INVALID_PARAMETER;
    // Set first, so that the failures below leave the caller with an invalid handle.
    context->connection = LGLCD_INVALID_CONNECTION;
    if (!link.initialised) return ERROR_SERVICE_NOT_ACTIVE;
    if (link.socket >= 0) return ERROR_ALREADY_EXISTS;
    int sock = -1;
    const DWORD connected = ConnectDaemon(DaemonPort(), kConnectDeadline, &sock);
    if (connected != ERROR_SUCCESS) return connected;
    // 200 ms is 200000 microseconds, which fits tv_usec as it is below one second.
    timeval timeout{0, kSocketTimeoutMs * 1000};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // These are set before the thread exists, so the worker starts with the new socket and nothing
    // left from an earlier connection.
    link.socket = sock;
    link.buttons = 0;
    link.framePending = false;
    {
        PlatformAllocScope scope;
        link.worker = std::thread(WorkerLoop);
    }
    context->connection = kConnection;
    return ERROR_SUCCESS;
}

DWORD lgLcdDisconnect(int connection) {
    LcdLink& link = Link();
    if (connection != kConnection || link.socket < 0) return ERROR_INVALID_PARAMETER;
    shutdown(link.socket, SHUT_RDWR);   // ends a wait of the worker on the daemon
    // The worker uses its own copy of the descriptor outside the lock, so it must be joined before
    // the screen is closed; the system could otherwise give the same number to another file.
    StopWorker();
    g15_close_screen(link.socket);
    link.socket = -1;
    link.opened = false;
    return ERROR_SUCCESS;
}

DWORD lgLcdEnumerate(int connection, int index, lgLcdDeviceDesc* description) {
    LcdLink& link = Link();
    if (connection != kConnection || link.socket < 0 || description == nullptr) return ERROR_INVALID_PARAMETER;
    if (index != 0) return ERROR_NO_MORE_ITEMS;
    description->Width = LGLCD_BMP_WIDTH;
    description->Height = LGLCD_BMP_HEIGHT;
    description->Bpp = 1;
    description->NumSoftButtons = 4;
    return ERROR_SUCCESS;
}

DWORD lgLcdOpen(lgLcdOpenContext* context) {
    LcdLink& link = Link();
    if (context == nullptr) return ERROR_INVALID_PARAMETER;
    context->device = LGLCD_INVALID_DEVICE;
    if (context->connection != kConnection || link.socket < 0) return ERROR_INVALID_PARAMETER;
    if (context->index != 0) return ERROR_NO_MORE_ITEMS;
    link.opened = true;
    context->device = kDevice;
    return ERROR_SUCCESS;
}

DWORD lgLcdClose(int device) {
    LcdLink& link = Link();
    if (device != kDevice || !link.opened) return ERROR_INVALID_PARAMETER;
    // Only the flag changes: the connection and its worker go on, and lgLcdOpen can open the
    // device again.
    link.opened = false;
    return ERROR_SUCCESS;
}

DWORD lgLcdReadSoftButtons(int device, DWORD* buttons) {
    LcdLink& link = Link();
    if (buttons == nullptr || device != kDevice || !link.opened) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(link.lock);
    if (link.socket < 0) return ERROR_DEVICE_NOT_CONNECTED;
    *buttons = link.buttons;
    return ERROR_SUCCESS;
}

DWORD lgLcdUpdateBitmap(int device, const lgLcdBitmapHeader* bitmap, DWORD) {
    LcdLink& link = Link();
    if (bitmap == nullptr || device != kDevice || !link.opened || bitmap->Format != LGLCD_BMP_FORMAT_160x43x1)
        return ERROR_INVALID_PARAMETER;
    // The header is the first member of the bitmap, so its address is that of the whole structure.
    // The caller must pass a complete lgLcdBitmap160x43x1, not a lone header.
    const auto* pixels = reinterpret_cast<const lgLcdBitmap160x43x1*>(bitmap)->pixels;
    {
        std::lock_guard<std::mutex> guard(link.lock);
        if (link.socket < 0) return ERROR_DEVICE_NOT_CONNECTED;
        // One byte per pixel, reduced to 0 or 1: 128 gives 0 and 129 gives 1. A frame not yet sent
        // is overwritten.
        for (int i = 0; i < G15_BUFSIZE; ++i) link.frame[i] = pixels[i] > 128 ? 1 : 0;
        link.framePending = true;
    }
    link.wake.notify_all();
    return ERROR_SUCCESS;
}
