#include <iostream>
#include <string_view>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "quarvenik_version.h"

int main(int argc, char** argv) {
    // --version names the build that produced a result, for scripts and
    // citations; every other argument is ignored, as always.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::cout << "quarvenik " QUARVENIK_VERSION << std::endl;
            // A script that asks for the version reads nothing else.
            return ConsoleOutputLost() ? kExitConsoleLost : 0;
        }
    }
    return RunQuarvenik();
}
