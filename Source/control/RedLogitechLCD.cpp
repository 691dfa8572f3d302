/*
 * Draws text and lines with GDI into an 8-bit memory bitmap and sends finished frames to a
 * keyboard LCD or to a recorder. Init connects, Open creates the bitmap, and the text and line
 * calls go through BeginDrawing, which selects it and marks the frame as drawn. Update sends such
 * a frame and blanks the bitmap, so a page has to be drawn in full each time.
 */
#include "Source/control/RedLogitechLCD.h"

#include "base/Log.h"

#include <cstring>
#include <vector>

namespace {

LcdRecorder* s_recorder = nullptr;
constexpr const char* kAppletName = "Halvorix Skirmora II";

}  // namespace

// Shared by all instances and not owned. Keep it unchanged from Init to Shutdown: if it were
// removed in between, Shutdown would disconnect a connection that Init never made.
void RedLogitechLCD::SetRecorder(LcdRecorder* recorder) { s_recorder = recorder; }

RedLogitechLCD::~RedLogitechLCD() {
    // Close needs connected_ still set to close the device, so it runs before Shutdown.
    Close();
    Shutdown();
}

void RedLogitechLCD::Init(int index) {
    index_ = static_cast<uint8_t>(index);
    if (s_recorder != nullptr) {
        connected_ = 1;
        return;
    }
    const DWORD init = lgLcdInit();
    connected_ = (init == ERROR_SUCCESS || init == ERROR_ALREADY_INITIALIZED) ? 1 : 0;
    connect_ = {};
    connect_.appFriendlyName = kAppletName;
    connect_.isPersistent = FALSE;
    connect_.isAutostartable = TRUE;
    connect_.connection = LGLCD_INVALID_CONNECTION;
    if (!connected_) return;
    const DWORD connect = lgLcdConnectA(&connect_);
    if (connect == ERROR_SUCCESS) return;
    connected_ = 0;
    // No daemon is the usual case; one that answers wrongly is worth a line.
    if (connect == ERROR_TIMEOUT)
        SK_LOG(LOG_WARNING, "keyboard LCD: the daemon did not answer within a second, running without the LCD");
    else if (connect == ERROR_INVALID_DATA)
        SK_LOG(LOG_WARNING, "keyboard LCD: the daemon sent no hello, running without the LCD");
}

void RedLogitechLCD::Open() {
    if (!connected_ || opened_) return;
    if (s_recorder == nullptr) {
        lgLcdDeviceDesc desc{};
        if (lgLcdEnumerate(connect_.connection, index_, &desc) != ERROR_SUCCESS) return;
        open_ = {};
        open_.connection = connect_.connection;
        open_.index = index_;
        open_.device = LGLCD_INVALID_DEVICE;
        if (lgLcdOpen(&open_) != ERROR_SUCCESS) return;
    }
    bitmap_ = {};
    bitmap_.hdr.Format = LGLCD_BMP_FORMAT_160x43x1;
    if (s_recorder == nullptr) lgLcdUpdateBitmap(open_.device, &bitmap_.hdr, LGLCD_SYNC_UPDATE(LGLCD_PRIORITY_NORMAL));
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    // A negative height puts row 0 at the top, the order in which Update copies the rows. 160 is a
    // multiple of 4, so rows have no padding and the block is exactly 160 x 43 bytes.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) {
        // White exists only at indices above 128, so what GDI draws in white counts as lit.
        const BYTE v = i > 128 ? 255 : 0;
        info.bmiColors[i] = RGBQUAD{v, v, v, 0};
    }
    void* bits = nullptr;
    dib_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<uint8_t*>(bits);
    if (dib_ == nullptr) {
        DeleteDC(dc_);
        dc_ = nullptr;
        return;
    }
    opened_ = 1;
}

bool RedLogitechLCD::BeginDrawing() {
    if (!opened_ || !connected_) return false;
    if (!selected_) {
        // Update takes the bitmap out of the DC, so the first drawing call of the next frame
        // selects it again.
        previousObject_ = SelectObject(dc_, dib_);
        SetTextColor(dc_, RGB(255, 255, 255));
        SetBkMode(dc_, TRANSPARENT);
        selected_ = true;
    }
    // Close resets fontHeight_ to 0, so the font is made once per opening. The negative size asks
    // for character height rather than cell height.
    if (fontHeight_ != -kFontSize) {
        if (font_ != nullptr) DeleteObject(font_);
        font_ = CreateFontA(-kFontSize, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        fontHeight_ = -kFontSize;
        if (font_ != nullptr) SelectObject(dc_, font_);
    }
    drawn_ = true;
    return true;
}

void RedLogitechLCD::Clear() {
    if (!opened_ || !connected_) return;
    // drawn_ stays as it is, so Clear alone does not cause a send.
    std::memset(pixels_, 0, kWidth * kHeight);
}

void RedLogitechLCD::DrawLine(int x0, int y0, int x1, int y1) {
    if (!BeginDrawing()) return;
    MoveToEx(dc_, x0, y0, nullptr);
    HGDIOBJ old = SelectObject(dc_, GetStockObject(WHITE_PEN));
    // LineTo leaves out the end point: a line from x 0 to 159 lights 0 to 158.
    LineTo(dc_, x1, y1);
    SelectObject(dc_, old);
    if (s_recorder) s_recorder->OnLine(x0, y0, x1, y1);
}

void RedLogitechLCD::DrawText(const char* text, int x, int y) {
    if (text == nullptr) return;
    std::vector<char16_t> wide;
    // Each byte becomes one character; the unsigned cast keeps 0xE9 from turning into 0xFFE9.
    for (const char* p = text; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
    wide.push_back(0);
    DrawTextWide(wide.data(), x, y);
}

void RedLogitechLCD::DrawTextWide(const char16_t* text, int x, int y) {
    if (text == nullptr || !BeginDrawing()) return;
    int length = 0;
    while (text[length] != 0) ++length;
    TextOutW(dc_, x, y, text, length);
    if (s_recorder) s_recorder->OnText(text, x, y);
}

void RedLogitechLCD::DrawWrappedText(const char16_t* text) {
    if (text == nullptr || !BeginDrawing()) return;
    RECT r{0, 0, kWidth - 1, kHeight - 1};
    DrawTextW(dc_, text, -1, &r, DT_LEFT | DT_WORDBREAK);
    if (s_recorder) s_recorder->OnText(text, -1, -1);
}

void RedLogitechLCD::Update(float dt) {
    if (!opened_ || !connected_) return;
    if (dt > 0.0f) {
        // Moves on only when dt > 0, so Show does not drop a press edge.
        previousButtons_ = buttons_;
        DWORD b = 0;
        if (s_recorder)
            b = s_recorder->SoftButtons();
        else
            lgLcdReadSoftButtons(open_.device, &b);
        buttons_ = b;
    }
    if (!drawn_) return;
    if (selected_) {
        SelectObject(dc_, previousObject_);
        selected_ = false;
    }
    std::memcpy(bitmap_.pixels, pixels_, sizeof bitmap_.pixels);
    std::memset(pixels_, 0, kWidth * kHeight);
    drawn_ = false;
    if (s_recorder)
        s_recorder->OnSend(bitmap_.pixels, dt < 0.0f);
    else
        lgLcdUpdateBitmap(open_.device, &bitmap_.hdr,
                          dt < 0.0f ? LGLCD_SYNC_UPDATE(LGLCD_PRIORITY_ALERT) : LGLCD_PRIORITY_NORMAL);
}

void RedLogitechLCD::Close() {
    // GDI cannot delete a bitmap while it is selected into a DC, so the old object goes back
    // first. Handles are nulled as they go, so a second Close finds nothing to free.
    if (selected_ && dc_) SelectObject(dc_, previousObject_);
    selected_ = false;
    if (font_) DeleteObject(font_);
    font_ = nullptr;
    fontHeight_ = 0;
    if (dib_) DeleteObject(dib_);
    dib_ = nullptr;
    pixels_ = nullptr;
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
    if (opened_ && connected_ && s_recorder == nullptr) lgLcdClose(open_.device);
    opened_ = 0;
    drawn_ = false;
}

void RedLogitechLCD::Shutdown() {
    if (connected_ && s_recorder == nullptr) {
        lgLcdDisconnect(connect_.connection);
        lgLcdDeInit();
    }
    // Makes a second call do nothing, as when the destructor follows an explicit Shutdown.
    connected_ = 0;
}
