#include <iostream>
#include <string_view>

#include "dialogue/dialogue.h"
#include "quarvenik_version.h"

int main(int argc, char** argv) {
    // --version names the build that produced a result, for scripts and
    // citations; every other argument is ignored, as always.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::cout << "quarvenik " QUARVENIK_VERSION << std::endl;
            return 0;
        }
    }
    return RunQuarvenik();
}
