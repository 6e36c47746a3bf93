// The entry point elsewhere than on Windows.

#include <algorithm>
#include <string>
#include <vector>

#include "programs/start.h"

int main(int argc, char** argv) {
    // A process may be started without even its own name in argv.
    return kestrova::start(argc, argv,
                           std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}
