// The window renderer's frame with one very long text on screen (a damaged
// driver asset's story: a megabyte in one line) against the same screen with
// a short text. Needs a display (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Window.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/UiSystem.h"

namespace {

// Appends whole sentences until the size is reached, so the result can run past it: the sentence
// has 57 bytes, and a request for 100 gives 114.
std::string story(size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += "A taxi driver who rides the night roads of the old town. ";
    return s;
}

void textFrame(benchmark::State& state) {
    std::string error;
    Window::Settings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.hidden = true;
    auto window = Window::open(settings, error);
    if (!window) {
        // Without a window there is nothing to render into, so the run ends here with the reason,
        // before a renderer is made.
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    auto renderer = std::make_unique<GlRenderer>();
    {
        // The inner scope destroys the world before the renderer is reset below, while the window
        // is still open.
        World world;
        world.log().setEcho(false);
        world.addSystem<UiSystem>();
        world.addSystem<RenderSystem>();
        const nlohmann::json doc = {
            {"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Story"},
                  {"components",
                   {{{"type", "RectTransform"}, {"sizeDelta", {900, 300}}},
                    {{"type", "Text"}, {"text", story(static_cast<size_t>(state.range(0)))}, {"fontSize", 28},
                     {"color", {1, 1, 1, 1}}}}}}}}}}}};
        Scene& scene = world.createScene("Text");
        LoadContext ctx("scenes/Text.json", nullptr);
        SceneBuilder::buildScene(doc, scene, ctx);
        world.activateScene(scene);
        // One frame runs outside the timed loop, so the new scene's first update isn't measured.
        world.frame(1.0 / 60.0);
        for (auto _ : state) {
            world.frame(1.0 / 60.0);
            renderer->render(world, 1280, 720);
        }
        // Has to be read before the renderer is reset below.
        state.counters["ui_quads"] = renderer->stats().uiQuads;
    }
    renderer.reset();
}
// The runs differ only in the text size asked for, 100 and 1048576 bytes, so the gap between their
// times comes from the text.
BENCHMARK(textFrame)->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
