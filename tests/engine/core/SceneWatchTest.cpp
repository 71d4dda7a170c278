// A scene's watch hears of every change to what it lists: components joining and
// going, their enabled flag, their objects' active and destroy state, subtrees
// joining and leaving, and the scene's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneWatch.h"
#include "engine/core/World.h"

namespace {
class Plain : public Component {};

// Lists every component it is told of, and notes what it hears.
struct Recorder final : SceneWatch {
    std::vector<std::string> heard;
    // Makes this recorder the component's watch. Called on joining, so that later changes to the
    // component are reported here.
    void watch(Component& c) { c.setWatch(this, 0); }
    std::string nameOf(Component& c) { return c.gameObject().name; }
    void componentJoined(Component& c) override {
        heard.push_back("joined " + nameOf(c));
        watch(c);
    }
    void subtreeJoined(GameObject& g) override { heard.push_back("subtree joined " + g.name); }
    void subtreeLeft(GameObject& g) override { heard.push_back("subtree left " + g.name); }
    void componentChanged(Component& c) override { heard.push_back("changed " + nameOf(c)); }
    void componentGone(Component& c) override { heard.push_back("gone " + nameOf(c)); }
    void sceneGone(Scene& s) override { heard.push_back("scene gone " + s.name()); }
};

TEST(SceneWatch, HearsOfEveryChangeToWhatItLists) {
    // Declared before the world and so destroyed after it, which keeps the watch valid for
    // whatever the world reports while it is torn down.
    Recorder rec;
    World world;
    Scene& scene = world.createScene("S");
    // Set before any object exists, so Plain is heard of when it joins and gets its watch then.
    scene.setWatch(&rec);
    GameObject& root = world.createGameObject("Root", &scene);
    GameObject& child = world.createGameObject("Child", &scene);
    child.transform().setParent(&root.transform());
    // The only component added here, and it sits on the child. That is why changes to Root are
    // reported as "changed Child".
    Plain* p = child.addComponent<Plain>();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // The rows run in order on the same objects, and each starts from the state the one before
    // left. The second row is silent because the first has already disabled the component.
    // Destroying takes two rows: the request only reports a change, and the frame after it brings
    // the leaving and then the end of the component.
    const Case cases[] = {
        {"disabled", [&] { p->setEnabled(false); }, {"changed Child"}},
        {"set to what it is: nothing", [&] { p->setEnabled(false); }, {}},
        {"enabled", [&] { p->setEnabled(true); }, {"changed Child"}},
        {"an ancestor deactivated", [&] { root.setActive(false); }, {"changed Child"}},
        {"and activated", [&] { root.setActive(true); }, {"changed Child"}},
        {"moved to the root", [&] { child.transform().setParent(nullptr); },
         {"subtree left Child", "subtree joined Child"}},
        {"destroy requested", [&] { world.destroy(&child); }, {"changed Child"}},
        {"destroyed at the end of the frame", [&] { world.frame(1.0 / 60); },
         {"changed Child", "changed Child", "subtree left Child", "gone Child"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what setup and the earlier rows reported, so each comparison covers one change
        // alone.
        rec.heard.clear();
        c.change();
        EXPECT_EQ(rec.heard, c.expected);
    }
    rec.heard.clear();
    world.destroyScene(scene);
    // Child went in the last row, so Root is the only subtree left to leave, and the scene's own
    // end is reported after it.
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"subtree left Root", "scene gone S"}));
}
}  // namespace
