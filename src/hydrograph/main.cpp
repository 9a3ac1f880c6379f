// quarvenik-ganglinie: the breach hydrograph of one case, with a summary,
// an optional CSV table and an optional SVG picture.
#include <iostream>
#include <string>
#include <vector>

#include "hydrograph/hydrograph_cli.h"

int main(int argc, char** argv) {
    return WithMemoryGuard(std::cerr, [&] {
        return RunGanglinie(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    });
}
