// The release build's side of the developer seam: no options, nothing to do.
#include "app/DevHooks.h"

namespace DevHooks {

void AddOptions(CLI::App&) {}

bool Prepare(const Run&) {
    return true;
}

bool Start(std::string&) {
    return true;
}

void Drive(FrameLoop&) {}

}  // namespace DevHooks
