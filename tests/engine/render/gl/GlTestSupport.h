// Shared set-up of the window, renderer and sound tests: a hidden window with
// its renderer (the test is skipped when no display can be opened, as in CI's
// plain unit-test run; ctest runs these tests again under xvfb-run), pixel
// reads, and sound that goes into a WAV file instead of the speakers.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/app/Window.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace gltest {

inline std::string assetsDir() { return std::string(COURIER_SOURCE_DIR) + "/tests/engine/render/gl/assets"; }

inline std::string tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("courier-gl-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// OpenAL Soft reads its configuration once per process: every test that can
// open the sound device calls this first, so that sound goes to this file.
inline std::string waveOutputFile() {
    static const std::string file = [] {
        const std::string dir = tempDir();
        const std::string wav = dir + "/sound.wav";
        const std::string conf = dir + "/alsoft.conf";
        std::ofstream(conf) << "[general]\nsample-type = int16\nchannels = stereo\n[wave]\nfile = " << wav << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        return wav;
    }();
    return file;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};
inline Rgb toRgb(const Color& c) {
    auto ch = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}
inline int distance(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixels of a frame, top row first.
struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Keeps SDL video and the OpenGL library loaded for the rest of the process.
// Otherwise every window closed unloads the driver again, and what the driver
// leaves behind at each unload cannot be told apart from the game's own leaks.
inline void keepVideoLoaded() {
    static const bool kept = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_LoadLibrary(nullptr);
        return true;
    }();
    (void)kept;
}

// A world with every system the renderer reads, a hidden window and its renderer.
class RenderTest : public ::testing::Test {
public:
    static constexpr int kWidth = 640, kHeight = 360;

    void SetUp() override {
        std::string error;
        Window::Settings s;
        s.width = kWidth;
        s.height = kHeight;
        s.hidden = true;
        window = Window::open(s, error);
        if (!window) GTEST_SKIP() << "no display for the window tests: " << error;
        keepVideoLoaded();
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        renderer->setCaretBlinks(false);
        tw = std::make_unique<TestWorld>(assetsDir());
        tw->world.addSystem<InputSystem>();
        ui = &tw->world.addSystem<UiSystem>();
        render = &tw->world.addSystem<RenderSystem>();
    }
    void TearDown() override {
        tw.reset();
        renderer.reset();
        window.reset();
    }

    Scene& load(const std::string& json) { return tw->loadInline("Test", json); }
    GameObject* obj(const std::string& path) { return tw->obj(path); }

    // Runs frames, then draws one at this size and reads it back.
    Picture draw(int frames = 1, int width = kWidth, int height = kHeight) {
        tw->frames(frames);
        return draw(tw->world, width, height);
    }
    // Draws another world (the real game brings its own) at this size, by default the game's canvas, and
    // reads it back.
    Picture draw(World& world, int width = 1280, int height = 720) {
        renderer->render(world, width, height);
        Picture p;
        EXPECT_TRUE(renderer->readPixels(p.rgba, p.width, p.height));
        return p;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<TestWorld> tw;
    UiSystem* ui = nullptr;
    RenderSystem* render = nullptr;
};

}  // namespace gltest
