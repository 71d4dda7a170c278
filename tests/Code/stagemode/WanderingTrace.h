// Reads a wanderer's stands back from its running flag sampled once a frame.
#pragma once

#include <cmath>
#include <set>
#include <vector>

// The whole seconds of every complete stand (the first and the last run are
// cut off by the sampling and left out). A wanderer that arrives in one frame
// stands for one frame after an idle time of 0.
inline std::set<int> StandSeconds(const std::vector<bool>& running, double dt) {
    std::vector<int> stands;
    int length = 0;
    bool first = true;
    for (size_t i = 0; i < running.size(); ++i) {
        if (!running[i]) {
            ++length;
            continue;
        }
        if (length > 0 && !first) stands.push_back(length);
        if (length > 0 || i > 0) first = false;
        length = 0;
    }
    std::set<int> seconds;
    for (int frames : stands) seconds.insert(static_cast<int>(std::floor(frames * dt + 1e-9)));
    return seconds;
}
