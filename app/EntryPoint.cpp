// Process entry point: joins the arguments into one command line (arguments
// with blanks or commas are quoted; one the line cannot carry ends the run with one
// line) and hands it to WinMain.
#include <cstdio>
#include <string>

#include "Source/core/CommandLine.h"
#include "Source/core/ProcessStart.h"

int main(int argc, char** argv) {
    std::string commandLine, problem;
    if (!CommandLineJoin(argc - 1, argv + 1, commandLine, problem)) {
        std::fprintf(stderr, "%s cannot start: %s\n", kProductTitle, problem.c_str());
        return 2;
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
