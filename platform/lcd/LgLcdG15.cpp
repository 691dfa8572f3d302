// The keyboard LCD SDK over the g15daemon client: one connection, one device,
// a worker thread for the socket I/O.
#include "platform/lcd/LgLcd.h"

#include "platform/win32/PlatformAllocScope.h"

#include <g15daemon_client.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int kConnection = 1;
constexpr int kDevice = 1;
constexpr auto kButtonQueryPeriod = std::chrono::milliseconds(100);
constexpr int kSocketTimeoutMs = 200;
// Daemon key bits of the soft buttons L2-L5 (L1 cycles the daemon's screens).
constexpr unsigned long kSoftKeyBits[4] = {1ul << 23, 1ul << 24, 1ul << 25, 1ul << 26};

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

LcdLink& Link() {
    static LcdLink link;
    return link;
}

void WorkerLoop() {
    LcdLink& link = Link();
    char frame[G15_BUFSIZE];
    auto lastQuery = std::chrono::steady_clock::now() - kButtonQueryPeriod;
    std::unique_lock<std::mutex> guard(link.lock);
    while (!link.stop) {
        link.wake.wait_until(guard, lastQuery + kButtonQueryPeriod, [&] { return link.stop || link.framePending; });
        if (link.stop) break;
        const int sock = link.socket;
        bool send = false;
        if (link.framePending) {
            std::memcpy(frame, link.frame, sizeof frame);
            link.framePending = false;
            send = true;
        }
        guard.unlock();
        if (send && g15_send(sock, frame, sizeof frame) < 0) {
            guard.lock();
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
            for (int i = 0; i < 4; ++i)
                if (keys & kSoftKeyBits[i]) buttons |= 1u << i;
            asked = true;
        }
        if (!asked && now - lastQuery >= kButtonQueryPeriod) lastQuery = now;
        guard.lock();
        if (asked) link.buttons = buttons;
    }
}

void StopWorker() {
    LcdLink& link = Link();
    {
        std::lock_guard<std::mutex> guard(link.lock);
        link.stop = true;
    }
    link.wake.notify_all();
    if (link.worker.joinable()) link.worker.join();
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
    context->connection = LGLCD_INVALID_CONNECTION;
    if (!link.initialised) return ERROR_SERVICE_NOT_ACTIVE;
    if (link.socket >= 0) return ERROR_ALREADY_EXISTS;
    // The client library installs a SIGSEGV handler of its own: keep ours.
    struct sigaction ours {};
    sigaction(SIGSEGV, nullptr, &ours);
    const int sock = new_g15_screen(G15_PIXELBUF);
    sigaction(SIGSEGV, &ours, nullptr);
    if (sock < 0) return ERROR_FILE_NOT_FOUND;
    timeval timeout{0, kSocketTimeoutMs * 1000};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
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
    const auto* pixels = reinterpret_cast<const lgLcdBitmap160x43x1*>(bitmap)->pixels;
    {
        std::lock_guard<std::mutex> guard(link.lock);
        if (link.socket < 0) return ERROR_DEVICE_NOT_CONNECTED;
        for (int i = 0; i < G15_BUFSIZE; ++i) link.frame[i] = pixels[i] > 128 ? 1 : 0;
        link.framePending = true;
    }
    link.wake.notify_all();
    return ERROR_SUCCESS;
}
