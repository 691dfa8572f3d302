// The keyboard LCD (160 x 43, monochrome, four soft buttons): pages are drawn
// with GDI into a memory bitmap during a frame and sent by Update; the soft
// buttons are read back. Every drawing call does nothing unless the LCD is
// opened and connected. Main thread only.
//
//   lcd.Init(0); lcd.Open(); lcd.DrawText("Ready", 5, 2); lcd.Update(dt);
//
// A recorder (tests) stands in for the LCD SDK: with one set, Init and Open
// succeed without a keyboard, sends and soft-button reads go to it.
#pragma once

#include "platform/lcd/LgLcd.h"

#include <cstdint>

class LcdRecorder {
public:
    virtual ~LcdRecorder() = default;
    virtual void OnText(const char16_t* text, int x, int y) = 0;
    virtual void OnLine(int x0, int y0, int x1, int y1) = 0;
    // One sent frame: 160 x 43 bytes, above 128 lit.
    virtual void OnSend(const uint8_t* pixels, bool alert) = 0;
    virtual uint32_t SoftButtons() { return 0; }
};

class RedLogitechLCD {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 43;
    static constexpr int kFontSize = 11;

    RedLogitechLCD() = default;
    RedLogitechLCD(const RedLogitechLCD&) = delete;
    RedLogitechLCD& operator=(const RedLogitechLCD&) = delete;
    virtual ~RedLogitechLCD();

    void Init(int index);
    void Open();
    void Clear();
    void DrawLine(int x0, int y0, int x1, int y1);
    void DrawText(const char* text, int x, int y);
    void DrawTextWide(const char16_t* text, int x, int y);
    void DrawWrappedText(const char16_t* text);
    void Show() { Update(-1.0f); }
    // dt > 0 reads the soft buttons; a frame with drawing sends its bitmap
    // (alert priority when dt < 0) and clears it.
    void Update(float dt);
    void Close();
    void Shutdown();

    bool IsConnected() const { return connected_ != 0; }
    bool IsOpened() const { return opened_ != 0; }
    bool IsSoftButtonDown(int n) const { return n >= 0 && n < 4 && (buttons_ & (1u << n)) != 0; }
    bool WasSoftButtonPressed(int n) const {
        return n >= 0 && n < 4 && (buttons_ & ~previousButtons_ & (1u << n)) != 0;
    }
    const uint8_t* Pixels() const { return pixels_; }

    static void SetRecorder(LcdRecorder* recorder);

private:
    bool BeginDrawing();

    uint8_t index_ = 0;
    uint8_t opened_ = 0;
    uint8_t connected_ = 0;
    lgLcdConnectContextA connect_{};
    lgLcdOpenContext open_{};
    lgLcdBitmap160x43x1 bitmap_{};
    HDC dc_ = nullptr;
    HBITMAP dib_ = nullptr;
    uint8_t* pixels_ = nullptr;
    HGDIOBJ previousObject_ = nullptr;
    HFONT font_ = nullptr;
    int fontHeight_ = 0;
    bool selected_ = false;
    bool drawn_ = false;
    uint32_t buttons_ = 0;
    uint32_t previousButtons_ = 0;
};
