// Two tiny components for the engine's example scene (assets/scenes/Example.json):
// a click counter that writes into a text, and a routine that shows and hides
// an object on a timer. The engine's own end-to-end script drives them.
#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {

class ClickCounter : public Component {
public:
    Ref<Button> button;
    Ref<Text> label;
    int clicks = 0;

    void start() override {
        if (Button* b = button.get()) b->onClick.addListener([this] { Count(); });
        Show();
    }
    void Count() {
        ++clicks;
        Show();
    }

private:
    void Show() {
        if (Text* t = label.get()) t->text = fmt::format("Clicks: {}", clicks);
    }
};

class TimedBlink : public Component {
public:
    Ref<GameObject> target;
    float interval = 0.5f;
    int blinks = 0;

    void start() override { startRoutine(Blink()); }

private:
    Routine Blink() {
        for (;;) {
            co_await WaitForSeconds(interval);
            if (GameObject* g = target.get()) g->setActive(!g->activeSelf());
            ++blinks;
            Log::info(fmt::format("blink {}", blinks));
        }
    }
};

const auto counterReg = ComponentType<ClickCounter>("ClickCounter")
                            .field("button", &ClickCounter::button)
                            .field("label", &ClickCounter::label)
                            .field("clicks", &ClickCounter::clicks)
                            .method("Count", &ClickCounter::Count);
const auto blinkReg = ComponentType<TimedBlink>("TimedBlink")
                          .field("target", &TimedBlink::target)
                          .field("interval", &TimedBlink::interval)
                          .field("blinks", &TimedBlink::blinks);

}  // namespace
