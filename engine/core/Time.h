// Frame and physics time. Read through the static Time facade from game code.
#pragma once

#include <cstdint>

struct TimeState {
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;  // real frame time, capped by maximumDeltaTime
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0;                  // scaled time since start
    double unscaledTime = 0;          // real time since start, as seen by the game
    double realtimeSinceStartup = 0;  // same clock, also readable inside a frame
    double fixedTime = 0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

namespace Time {
// Inside a physics step, deltaTime is the fixed step time.
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void setTimeScale(float scale);
float time();
float unscaledTime();
float realtimeSinceStartup();
std::uint64_t frameCount();
int targetFrameRate();
void setTargetFrameRate(int fps);
}  // namespace Time
