// The number formats of HUD texts: printf formats a layout gives for an
// integer ("IntegerFormat"), a float ("FloatFormat") or a time
// ("NumberToTime", with %d, %h, %m, %s for days, hours, minutes, seconds).
// A format is accepted only with exactly one conversion of its class
// (integers d i u x X, floats f e g), flags, width and precision and "%%";
// the texts are made with that one argument, at most 255 characters.
//
//   if (!HUD::IsNumberFormat("x%02d", HUD::kIntegerFormat)) ...   // accepted
//   char out[256];
//   HUD::FormatTime(out, "%h:%02m:%02s", 3725.0f, nullptr, nullptr);   // "1:02:05"
//
// Main thread only.
#pragma once

namespace HUD {

enum NumberFormatClass { kIntegerFormat, kFloatFormat };

constexpr int kMaxNumberText = 255;

bool IsNumberFormat(const char* format, NumberFormatClass cls);
// The value in the format (an accepted one), else in "%d" / "%f".
void FormatInteger(char (&out)[kMaxNumberText + 1], const char* format, int value);
void FormatFloat(char (&out)[kMaxNumberText + 1], const char* format, double value);
// The time format walked with v split into days, hours, minutes and seconds
// (floors toward minus infinity); seconds take the float format when given,
// else the integer format, else the time format's own conversion ("%02s").
// A non-finite time, or one whose minutes leave the 32-bit range, gives "--".
void FormatTime(char (&out)[kMaxNumberText + 1], const char* timeFormat, float v, const char* integerFormat,
                const char* floatFormat);

}  // namespace HUD
