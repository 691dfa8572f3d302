// The keyboard LCD SDK subset (160 x 43 monochrome LCD with four soft
// buttons), over the g15daemon client library.
//
//   lgLcdInit(); lgLcdConnectA(&connect); lgLcdEnumerate(connect.connection, 0, &desc);
//   lgLcdOpen(&open); lgLcdUpdateBitmap(open.device, &bitmap.hdr, LGLCD_PRIORITY_NORMAL);
//
// Connecting opens a pixel-buffer screen at the daemon on localhost port
// 15550 (SK_LCD_DAEMON_PORT names another) within one second: no daemon
// fails at once (ERROR_FILE_NOT_FOUND), a silent one after the second
// (ERROR_TIMEOUT), one that closes or sends no hello at once
// (ERROR_INVALID_DATA); then nothing is ever sent. Signal actions are kept.
// Bitmaps (pixels above 128 lit) and soft-button reads go through a worker
// thread: an update queues the newest bitmap only (sync flags do not wait),
// the soft buttons are asked at most 10 times a second and read from the
// last answer (asked only when the daemon has sent one). Socket waits are
// bounded; disconnecting ends any wait. Calls are for one thread.
#pragma once

#include "platform/win32/Win32.h"

constexpr DWORD LGLCD_BMP_FORMAT_160x43x1 = 0x00000001;
constexpr int LGLCD_BMP_WIDTH = 160;
constexpr int LGLCD_BMP_HEIGHT = 43;
constexpr DWORD LGLCD_PRIORITY_IDLE_NO_SHOW = 0;
constexpr DWORD LGLCD_PRIORITY_BACKGROUND = 64;
constexpr DWORD LGLCD_PRIORITY_NORMAL = 128;
constexpr DWORD LGLCD_PRIORITY_ALERT = 255;
constexpr DWORD LGLCD_SYNC_UPDATE(DWORD priority) { return 0x80000000u | priority; }
constexpr int LGLCD_INVALID_CONNECTION = -1;
constexpr int LGLCD_INVALID_DEVICE = -1;
constexpr DWORD LGLCDBUTTON_BUTTON0 = 0x1;
constexpr DWORD LGLCDBUTTON_BUTTON1 = 0x2;
constexpr DWORD LGLCDBUTTON_BUTTON2 = 0x4;
constexpr DWORD LGLCDBUTTON_BUTTON3 = 0x8;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_ALREADY_INITIALIZED = 1247;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_TIMEOUT = 1460;

struct lgLcdBitmapHeader {
    DWORD Format;
};
struct lgLcdBitmap160x43x1 {
    lgLcdBitmapHeader hdr;
    BYTE pixels[LGLCD_BMP_WIDTH * LGLCD_BMP_HEIGHT];
};
typedef DWORD (*lgLcdOnConfigureCB)(int connection, const void* context);
struct lgLcdConfigureContext {
    lgLcdOnConfigureCB configCallback;
    void* configContext;
};
struct lgLcdConnectContextA {
    LPCSTR appFriendlyName;
    BOOL isPersistent;
    BOOL isAutostartable;
    lgLcdConfigureContext onConfigure;
    int connection;
};
typedef DWORD (*lgLcdOnSoftButtonsCB)(int device, DWORD buttons, const void* context);
struct lgLcdSoftbuttonsChangedContext {
    lgLcdOnSoftButtonsCB softbuttonsChangedCallback;
    void* softbuttonsChangedContext;
};
struct lgLcdOpenContext {
    int connection;
    int index;
    lgLcdSoftbuttonsChangedContext onSoftbuttonsChanged;
    int device;
};
struct lgLcdDeviceDesc {
    DWORD Width;
    DWORD Height;
    DWORD Bpp;
    DWORD NumSoftButtons;
};

DWORD lgLcdInit();
DWORD lgLcdDeInit();
DWORD lgLcdConnectA(lgLcdConnectContextA* context);
DWORD lgLcdDisconnect(int connection);
DWORD lgLcdEnumerate(int connection, int index, lgLcdDeviceDesc* description);
DWORD lgLcdOpen(lgLcdOpenContext* context);
DWORD lgLcdClose(int device);
DWORD lgLcdReadSoftButtons(int device, DWORD* buttons);
DWORD lgLcdUpdateBitmap(int device, const lgLcdBitmapHeader* bitmap, DWORD priority);

