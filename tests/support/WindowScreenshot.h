// The pixels of an X window as RGB bytes, rows top first, through
// ImageMagick's import (under the test's X server); false when xdotool or
// import failed or the image does not match the window's size.
//   int w, h; std::vector<uint8_t> rgb;
//   if (WindowScreenshot(window, dir + "/shot.rgb", &w, &h, &rgb)) ...
//   if (std::string why = ScreenshotTestSkipReason("mission.lvl"); !why.empty()) GTEST_SKIP() << why;
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/CommandOutput.h"

inline bool WindowScreenshot(const std::string& window, const std::string& path, int* width, int* height,
                             std::vector<uint8_t>* rgb) {
    const std::string geometry = CommandOutput("timeout 5 xdotool getwindowgeometry --shell " + window);
    const size_t w = geometry.find("WIDTH="), h = geometry.find("HEIGHT=");
    if (w == std::string::npos || h == std::string::npos) return false;
    *width = std::atoi(geometry.c_str() + w + 6);
    *height = std::atoi(geometry.c_str() + h + 7);
    std::remove(path.c_str());
    if (std::system(("timeout 20 import -window " + window + " -depth 8 rgb:" + path).c_str()) != 0) return false;
    std::ifstream in(path, std::ios::binary);
    rgb->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return *width > 0 && *height > 0 && rgb->size() == size_t(*width) * size_t(*height) * 3;
}

// Why a screenshot test of the game cannot run here, "" when it can: outside
// the test's X server (CTest: gl_process_under_xvfb), without xdotool or
// import, or before the sample level `level` is built.
inline std::string ScreenshotTestSkipReason(const char* level) {
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        return "runs under xvfb-run (CTest: gl_process_under_xvfb)";
    if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
        return "no xdotool or ImageMagick import";
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/" + level).c_str(), &st) != 0) return "no sample data built";
    return "";
}
