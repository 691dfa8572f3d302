// Process entry point: joins the arguments into one command line (arguments
// with blanks are quoted) and hands it to WinMain.
#include <string>

#include "Source/core/ProcessStart.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (!commandLine.empty()) commandLine += ' ';
        const std::string arg = argv[i];
        if (arg.find_first_of(" \t") != std::string::npos)
            commandLine += '"' + arg + '"';
        else
            commandLine += arg;
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
