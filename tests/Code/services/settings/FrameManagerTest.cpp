/*
 * Starts a FrameManager in a small scene and compares the target frame rate it sets: the scene's
 * "rate", or 60 when the scene gives none.
 */
#include "Code/services/settings/FrameManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(FrameManager, SetsTheTargetFrameRateAtStart) {
    for (auto [fields, expected] : {std::pair{R"({"type": "FrameManager"})", 60},
                                    std::pair{R"({"type": "FrameManager", "rate": 30})", 30}}) {
        // A new world for each case, since the rate must read -1 again before the start.
        TestWorld tw;
        tw.loadInline("Main", std::string(R"({"objects": [{"name": "Frame", "components": [)") + fields + "]}]}");
        EXPECT_EQ(Time::targetFrameRate(), -1) << "nothing is set before start";
        tw.frames(1);
        EXPECT_EQ(Time::targetFrameRate(), expected);
    }
}

}  // namespace
