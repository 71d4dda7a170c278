// The gather's kept lists against a full walk of the scenes: after every kind of
// change the lists are told about (or must notice), the kept gather draws
// exactly what a walk of every shown object draws, in the same order, with the
// same matrices bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/SceneGather.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"

namespace {
// Takes one long-lived gather through a script of scene changes and compares it after each with a
// new walk of the whole world. drawn() turns each mesh's red value back into a number, which
// checks what is shown, and in which order, against a hand-written list; expectSame() then
// compares meshes, cameras, lights and canvases with the walk. sameBits() compares raw bytes, so
// even 0.0 and -0.0 count as different. The second test covers lifetimes: a gather that outlives
// its world and one that ends first.
template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// The size checks use ASSERT, which returns from this function, because the loops index both lists
// with the same i.
void expectSame(const SceneGather& kept, const SceneGather& walked) {
    ASSERT_EQ(kept.meshes.size(), walked.meshes.size());
    for (size_t i = 0; i < kept.meshes.size(); ++i) {
        const MeshInstance& a = kept.meshes[i];
        const MeshInstance& b = walked.meshes[i];
        EXPECT_TRUE(sameBits(a.model, b.model)) << "mesh " << i;
        EXPECT_TRUE(sameBits(a.normalMatrix, b.normalMatrix)) << "mesh " << i;
        EXPECT_TRUE(sameBits(a.color, b.color) && sameBits(a.emission, b.emission)) << "mesh " << i;
        EXPECT_EQ(a.primitive, b.primitive) << "mesh " << i;
        EXPECT_EQ(a.castShadows, b.castShadows) << "mesh " << i;
        EXPECT_EQ(a.layer, b.layer) << "mesh " << i;
        EXPECT_EQ(a.radius, b.radius) << "mesh " << i;
    }
    ASSERT_EQ(kept.cameras.size(), walked.cameras.size());
    for (size_t i = 0; i < kept.cameras.size(); ++i) {
        EXPECT_EQ(kept.cameras[i].camera, walked.cameras[i].camera) << "camera " << i;
        EXPECT_TRUE(sameBits(kept.cameras[i].view(), walked.cameras[i].view())) << "camera " << i;
    }
    ASSERT_EQ(kept.lights.size(), walked.lights.size());
    for (size_t i = 0; i < kept.lights.size(); ++i) {
        EXPECT_EQ(kept.lights[i].light, walked.lights[i].light) << "light " << i;
        EXPECT_TRUE(sameBits(kept.lights[i].direction, walked.lights[i].direction)) << "light " << i;
    }
    EXPECT_EQ(kept.canvasObjects, walked.canvasObjects);
}

// Each mesh draws its own red value: the tag of what is drawn, in order.
std::vector<int> drawn(const SceneGather& g) {
    std::vector<int> ids;
    // Rounded because id / 100 is not exact in binary: a product just under 7 would be cut to 6.
    for (const MeshInstance& m : g.meshes) ids.push_back(static_cast<int>(std::lround(m.color.r * 100)));
    return ids;
}

TEST(SceneGather, KeptListsDrawWhatAWalkOfTheScenesDraws) {
    TestWorld tw;
    tw.world.addSystem<PhysicsSystem>();
    tw.loadInline("S", R"({"objects": [
        {"name": "Car", "transform": {"position": [1, 0, 2]}, "components": [{"type": "MeshRenderer"}], "children": [
            {"name": "Wheel", "transform": {"position": [0, 0, 1]}, "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Sign", "transform": {"position": [5, 0, 0]}, "components": [{"type": "MeshRenderer"}]},
        {"name": "Crate", "transform": {"position": [0, 10, 0]}, "components": [
            {"type": "BoxCollider"}, {"type": "MeshRenderer"}, {"type": "Rigidbody", "interpolation": "Interpolate"}],
         "children": [{"name": "Lid", "transform": {"position": [0, 1, 0]}, "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [{"name": "Inner"}]},
        {"name": "Main", "components": [{"type": "Camera", "depth": 1}]},
        {"name": "Rear", "components": [{"type": "Camera", "depth": 2}]},
        {"name": "Sun", "transform": {"euler": [50, 0, 0]}, "components": [{"type": "Light"}]}
    ]})");
    // The path is looked up at each call. "Car/Wheel" stops naming the wheel once it moves under
    // Sign, so no step after that may use it.
    auto mesh = [&](const char* path) { return tw.obj(path)->getComponent<MeshRenderer>(); };
    auto tag = [](MeshRenderer* r, int id) { r->material().color = Color{id / 100.0f, 0, 0, 1}; };
    tag(mesh("Car"), 1);
    tag(mesh("Car/Wheel"), 2);
    tag(mesh("Sign"), 3);
    tag(mesh("Crate"), 4);
    tag(mesh("Crate/Lid"), 5);
    GameObject* car = tw.obj("Car");
    GameObject* wheel = tw.obj("Car/Wheel");
    GameObject* sign = tw.obj("Sign");
    GameObject* crate = tw.obj("Crate");
    auto addMesh = [&](GameObject& g, int id) { tag(g.addComponent<MeshRenderer>(), id); };

    // Each step changes the world as the steps before left it, and expected is the full list of
    // tags after the change. Adding or moving a step therefore affects the lists of those that
    // follow.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> expected;
    };
    const Step steps[] = {
        {"first", [] {}, {1, 2, 3, 4, 5}},
        {"nothing changed", [] {}, {1, 2, 3, 4, 5}},
        {"a renderer disabled", [&] { mesh("Car/Wheel")->setEnabled(false); }, {1, 3, 4, 5}},
        {"enabled again", [&] { mesh("Car/Wheel")->setEnabled(true); }, {1, 2, 3, 4, 5}},
        {"an ancestor deactivated", [&] { car->setActive(false); }, {3, 4, 5}},
        {"moved while hidden, then shown",
         [&] {
             // No gather runs between these two calls, so the move happens while Car is out of
             // sight. Its matrix, and that of the wheel below it, must still be up to date when it
             // shows again.
             car->transform().setLocalPosition({4, 0, 0});
             car->setActive(true);
         },
         {1, 2, 3, 4, 5}},
        {"moved by an ancestor", [&] { car->transform().setLocalRotation(Quaternion::Euler({0, 45, 0})); },
         {1, 2, 3, 4, 5}},
        {"an ancestor grew", [&] { car->transform().setLocalScale({2, 1, 2}); }, {1, 2, 3, 4, 5}},
        {"reparented after another object", [&] { wheel->transform().setParent(&sign->transform()); },
         {1, 3, 2, 4, 5}},
        {"the material colour changed", [&] { mesh("Sign")->material().color = Color{0.06f, 1, 0, 1}; },
         {1, 6, 2, 4, 5}},
        {"the layer changed", [&] { sign->layer = 7; }, {1, 6, 2, 4, 5}},
        {"the shape and its shadow changed",
         [&] {
             // The tags stay as they were, since the colour is untouched. It is expectSame that
             // catches a stale shape or shadow flag here.
             mesh("Sign")->primitive = PrimitiveType::Sphere;
             mesh("Sign")->castShadows = false;
         },
         {1, 6, 2, 4, 5}},
        {"another shared material", [&] {
             // The renderer gets a different material object here, not a new colour in its old
             // one, so a kept colour has to follow the pointer as well: red 0.11 reads back as 11.
             auto other = std::make_shared<Material>();
             other->color = Color{0.11f, 0, 0, 1};
             mesh("Car")->sharedMaterial = other;
         },
         {11, 6, 2, 4, 5}},
        {"the body fell between two steps", [&] { tw.world.frame(0.03); }, {11, 6, 2, 4, 5}},
        {"and on", [&] { tw.world.frame(0.03); }, {11, 6, 2, 4, 5}},
        {"the body no longer interpolates",
         [&] { crate->getComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::None; }, {11, 6, 2, 4, 5}},
        {"it does again", [&] { crate->getComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate; },
         {11, 6, 2, 4, 5}},
        {"an object joins last", [&] { addMesh(tw.world.createGameObject("Late"), 7); }, {11, 6, 2, 4, 5, 7}},
        {"a component joins an object in the middle", [&] { addMesh(*car, 8); }, {11, 8, 6, 2, 4, 5, 7}},
        {"an object joins in the middle",
         [&] {
             // The mesh is added while Spare is still a root object at the end of the scene, and
             // only then does Spare move under Car. Its tag must follow to a place after Car's own
             // 11 and 8 and before Sign's 6.
             GameObject& g = tw.world.createGameObject("Spare");
             addMesh(g, 9);
             g.transform().setParent(&car->transform());
         },
         {11, 8, 9, 6, 2, 4, 5, 7}},
        {"a template copied under an object in the middle",
         [&] {
             auto prefab = std::make_shared<Prefab>();
             prefab->root = nlohmann::json::parse(R"({"name": "Copy", "components": [{"type": "MeshRenderer"}]})");
             tag(instantiate(prefab, &car->transform())->getComponent<MeshRenderer>(), 10);
         },
         {11, 8, 9, 10, 6, 2, 4, 5, 7}},
        {"an object destroyed shows no more at once", [&] { destroy(sign); }, {11, 8, 9, 10, 4, 5, 7}},
        {"and is gone after the frame", [&] { tw.world.frame(0.02); }, {11, 8, 9, 10, 4, 5, 7}},
        {"a component destroyed", [&] {
             // Car has two renderers by now. The lookup gives the one it started with, so 11 goes
             // and 8 stays.
             destroy(mesh("Car"));
             tw.world.frame(0.02);
         },
         {8, 9, 10, 4, 5, 7}},
        {"a camera's depth changed", [&] { tw.obj("Rear")->getComponent<Camera>()->depth = 0; }, {8, 9, 10, 4, 5, 7}},
        {"a canvas inside the canvas, and the outer one goes",
         [&] {
             // The mesh tags can't show this change, but canvasObjects does. Inner is not listed
             // while Hud has a canvas above it, and must take Hud's place once that one is gone.
             tw.obj("Hud/Inner")->addComponent<Canvas>();
             destroy(tw.obj("Hud")->getComponent<Canvas>());
             tw.world.frame(0.02);
         },
         {8, 9, 10, 4, 5, 7}},
        {"the whole scene hidden by its root objects",
         [&] {
             for (const auto& root : tw.obj("Late")->scene()->roots()) root->setActive(false);
         },
         {}},
        {"and shown", [&] {
             // Late is inactive at this point, so the lookup has to find hidden objects too.
             for (const auto& root : tw.obj("Late")->scene()->roots()) root->setActive(true);
         },
         {8, 9, 10, 4, 5, 7}},
    };
    SceneGather kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        kept.gather(tw.world);
        // The reference is new at each step and so holds nothing from earlier ones. The
        // hand-written tags catch a mistake that both ways of gathering might share.
        SceneGather walked;
        walked.gatherByWalk(tw.world);
        EXPECT_EQ(drawn(kept), step.expected);
        expectSame(kept, walked);
    }
    // A second gather of the same world walks it (the lists belong to the first) and draws the same.
    SceneGather second;
    second.gather(tw.world);
    expectSame(second, kept);
}

TEST(SceneGather, AGatherAndItsWorldMayEndInEitherOrder) {
    // Held outside the block so that it outlives the first world. What it kept from there refers
    // to objects that are gone, and gathering the second world must yield one mesh, not two.
    auto gather = std::make_unique<SceneGather>();
    {
        TestWorld tw;
        tw.loadInline("S", R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer"}]}]})");
        gather->gather(tw.world);
        EXPECT_EQ(gather->meshes.size(), 1u);
    }
    TestWorld tw;
    tw.loadInline("S", R"({"objects": [{"name": "B", "components": [{"type": "MeshRenderer"}]}]})");
    gather->gather(tw.world);
    EXPECT_EQ(gather->meshes.size(), 1u);
    gather.reset();  // the scene and its components forget the lists
    // Disabling, destroying and running a frame are changes a gather's lists have to follow. With
    // the gather gone, none of them may reach for those lists.
    tw.obj("B")->getComponent<MeshRenderer>()->setEnabled(false);
    destroy(tw.obj("B"));
    tw.frames(1);
    EXPECT_EQ(tw.obj("B"), nullptr);
}
}  // namespace
