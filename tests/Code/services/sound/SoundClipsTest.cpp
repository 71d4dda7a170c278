// The sound clips in assets/audio (written by tools/make_sounds.py): each one
// loads, has a length that fits its use, is heard, never clips, and the ones
// that end (every music loop and every one-shot) fade out instead of clicking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "tests/support/TestWorld.h"

namespace {

// Selects the checks: Music must last 8 to 20 seconds and the others less than 1.5. EngineLoop
// alone is excused from the quiet ending; Loop and Effect are treated alike.
enum class Kind { Music, EngineLoop, Loop, Effect };

struct ClipCase {
    // Bare name without folder or suffix. It completes the asset path and must also equal the name
    // inside the clip.
    const char* file;
    Kind kind;
};

const ClipCase kClips[] = {
    {"music_spare", Kind::Music},          {"music_lobby", Kind::Music},
    {"music_play", Kind::Music},           {"music_end", Kind::Music},
    {"engine_start_car0", Kind::Effect},   {"engine_start_car1", Kind::Effect},
    {"engine_start_car2", Kind::Effect},   {"engine_start_car3", Kind::Effect},
    {"engine_start_car4", Kind::Effect},   {"sfx_engine_ignition", Kind::Effect},
    {"sfx_engine_idle", Kind::EngineLoop}, {"sfx_engine_drive", Kind::EngineLoop},
    {"sfx_money_count", Kind::Loop},       {"sfx_accel", Kind::Effect},
    {"sfx_brake", Kind::Effect},           {"sfx_booster", Kind::Effect},
    {"sfx_crash", Kind::Effect},           {"sfx_zombie_hit", Kind::Effect},
    {"sfx_time_pickup", Kind::Effect},     {"sfx_button", Kind::Effect},
    {"sfx_car_select", Kind::Effect},      {"sfx_money_click", Kind::Effect},
    {"sfx_coin_bag", Kind::Effect},        {"sfx_success", Kind::Effect},
    {"sfx_upgrade", Kind::Effect},         {"sfx_alert", Kind::Effect},
    {"sfx_count", Kind::Effect},           {"sfx_go", Kind::Effect},
    {"sfx_oil_refill", Kind::Effect},      {"sfx_start", Kind::Effect},
    {"sfx_next", Kind::Effect},            {"sfx_fail", Kind::Effect},
    {"sfx_sparkle", Kind::Effect},
};

TEST(SoundClips, EveryClipLoadsFitsItsUseIsHeardNeverClipsAndEndsQuietly) {
    TestWorld tw;
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.file);
        auto clip = tw.assets.get<AudioClip>(std::string("audio/") + c.file + ".clip.json");
        // Stops the whole test at the first clip that cannot be loaded, since the lines below
        // dereference it.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, c.file);
        if (c.kind == Kind::Music) {
            EXPECT_GE(clip->length, 8.0f);
            EXPECT_LE(clip->length, 20.0f);
        } else {
            EXPECT_LT(clip->length, 1.5f);
        }
        // The samples are read only after this call, so it has to come before the loudness checks.
        clip->makeSamples();
        ASSERT_FALSE(clip->samples.empty());
        // Largest absolute sample, so negative swings count too. A clip of pure zeros gives 0 and
        // fails the lower bound.
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f) << "too quiet to hear";
        EXPECT_LT(peak, 0.99f) << "clipped";
        // An engine loop may end at any level, because it runs on into its own beginning. The
        // money count loop is still checked.
        if (c.kind != Kind::EngineLoop) {
            // At 44100 samples per second this gives 44 samples, the fraction being cut off.
            const size_t tail = static_cast<size_t>(clip->sampleRate / 1000);  // 1 ms
            float end = 0;
            // Looks at the last millisecond only. One sample at 0.03 or above is enough to fail,
            // even if the very last one is zero.
            for (size_t i = clip->samples.size() - tail; i < clip->samples.size(); ++i)
                end = std::max(end, std::fabs(clip->samples[i]));
            EXPECT_LT(end, 0.03f) << "the clip stops with a click";
        }
    }
}

}  // namespace
