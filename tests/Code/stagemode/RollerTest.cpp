/*
 * Puts a Roller on a child of a turned parent, runs one simulated second and compares the child's
 * world rotation with a quaternion worked out by hand. The same wheel is then run with time scale
 * 0 and must not have moved on.
 */
#include "Code/stagemode/Roller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

// A Roller on a child of a base turned 90 degrees about y.
std::string Scene(const std::string& rollerFields) {
    // The fields are pasted straight after the type's closing quote, so a non-empty rollerFields
    // has to start with a comma.
    return R"({"objects": [{"name": "Base", "transform": {"euler": [0, 90, 0]}, "children": [
                {"name": "Wheel", "components": [{"type": "Roller")" +
           rollerFields + "}]}]}]}";
}

TEST(Roller, TurnsAtItsRateAboutOwnOrWorldAxes) {
    const Quaternion base = Quaternion::Euler(0, 90, 0);
    struct Case {
        const char* what;
        std::string fields;
        Quaternion after1s;
    };
    // Base on the left turns about the wheel's own axes; base on the right turns about the
    // world's.
    const Case cases[] = {
        {"still", R"(, "a": 0, "b": 0, "c": 0, "isGlobal": true)", base},
        {"own x axis", R"(, "a": 40)", base * Quaternion::AngleAxis(40, Vec3::right())},
        {"world x axis", R"(, "a": 40, "isGlobal": true)", Quaternion::AngleAxis(40, Vec3::right()) * base},
        {"own y axis backwards", R"(, "b": -30)", base * Quaternion::AngleAxis(-30, Vec3::up())},
        {"world z axis", R"(, "c": 90, "isGlobal": true)", Quaternion::AngleAxis(90, Vec3::forward()) * base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        tw.loadInline("Main", Scene(c.fields));
        // Four frames of 0.25 s make one second, so the fields read as degrees per second.
        tw.world.runFrames(4, 0.25);
        EXPECT_LT(Quaternion::Angle(tw.obj("Base/Wheel")->transform().rotation(), c.after1s), 0.05f);
        Time::setTimeScale(0);
        tw.world.runFrames(4, 0.25);
        EXPECT_LT(Quaternion::Angle(tw.obj("Base/Wheel")->transform().rotation(), c.after1s), 0.05f)
            << "time scale 0 stands still";
    }
}

}  // namespace
