// The kept world pose: every change that can move an object must show in its
// world() and worldVersion(), however much of the chain was read in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

// Three objects in a line, Root above Mid above Leaf, with Other standing outside it. The
// references are initialised from `tw`, so `tw` must stay declared first.
struct Chain {
    TestWorld tw;
    GameObject& root = tw.world.createGameObject("Root");
    GameObject& mid = tw.world.createGameObject("Mid");
    GameObject& leaf = tw.world.createGameObject("Leaf");
    GameObject& other = tw.world.createGameObject("Other");

    // The links are made while the poses are still untouched and the local values are written
    // afterwards, so the numbers below are the local poses whatever linking does to a pose.
    Chain() {
        mid.transform().setParent(&root.transform());
        leaf.transform().setParent(&mid.transform());
        root.transform().setLocalPosition({1, 2, 3});
        root.transform().setLocalRotation(Quaternion::Euler({0, 30, 0}));
        root.transform().setLocalScale({2, 1, 1});  // not uniform: the chain's scale must be exact
        mid.transform().setLocalPosition({0, 1, 4});
        mid.transform().setLocalRotation(Quaternion::Euler({10, 0, 45}));
        leaf.transform().setLocalPosition({1, 0, 0});
        leaf.transform().setLocalScale({1, 3, 1});
        other.transform().setLocalPosition({-5, 0, 0});
        other.transform().setLocalRotation(Quaternion::Euler({0, 90, 0}));
    }
};

// The tolerance is absolute, 1e-4 on each axis, which suits the small coordinates used here; poses
// thousands of units away would need a wider one.
void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Compares the kept pose with what the transform's separate getters give. It says that the two
// agree, not that either has changed, so callers must check movement themselves.
void expectWorldMatches(const Transform& t, const std::string& what) {
    const Transform::WorldPose& w = t.world();
    expectNear(w.position, t.position(), what + ": position");
    expectNear(w.scale, t.lossyScale(), what + ": scale");
    // Rotations are compared by where they send the forward vector, because q and -q are the same
    // turn with different numbers. A roll about forward stays hidden here but shows in the point
    // check below.
    expectNear(w.rotation * Vec3::forward(), t.rotation() * Vec3::forward(), what + ": rotation");
    // The linear part maps points as the chain of parents does.
    const Vec3 p{0.5f, -2, 1.5f};
    expectNear(w.TransformPoint(p), t.TransformPoint(p), what + ": a point");
}

}  // namespace

TEST(TransformWorld, EveryKindOfChangeReachesTheKeptPoseOfADescendant) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
    };
    const std::vector<Case> cases = {
        {"root moved", [](Chain& c) { c.root.transform().setLocalPosition({4, 0, 0}); }},
        {"root turned", [](Chain& c) { c.root.transform().Rotate({0, 20, 0}); }},
        {"root scaled", [](Chain& c) { c.root.transform().setLocalScale({1, 2, 3}); }},
        {"middle scaled", [](Chain& c) { c.mid.transform().setLocalScale({0.5f, 0.5f, 2}); }},
        {"leaf placed in the world", [](Chain& c) { c.leaf.transform().setPosition({7, 7, 7}); }},
        {"written back by physics", [](Chain& c) {
             c.root.transform().setWorldPoseFromPhysics({0, 5, 0}, Quaternion::Euler({0, 0, 90}));
         }},
        {"middle moved under another parent", [](Chain& c) {
             // With `false` the local pose is kept, so Mid and Leaf jump to a new place in the
             // world. Keeping the world pose instead would leave the leaf where it was and fail
             // the movement check.
             c.mid.transform().setParent(&c.other.transform(), false);
         }},
        {"middle made a root", [](Chain& c) { c.mid.transform().setParent(nullptr, false); }},
        {"the new parent moved", [](Chain& c) {
             // The link is changed and the pose read before the new parent moves, so the later
             // move has to arrive through the new link and not through the re-parenting itself.
             c.mid.transform().setParent(&c.other.transform(), false);
             (void)c.leaf.transform().world();
             c.other.transform().setLocalPosition({0, -3, 0});
         }},
    };
    // Read the whole chain, only the root, or nothing before the change: the
    // kept poses must follow in every case.
    const std::vector<std::pair<const char*, std::function<void(Chain&)>>> reads = {
        {"all read", [](Chain& c) { (void)c.leaf.transform().world(); }},
        {"root read", [](Chain& c) { (void)c.root.transform().world(); }},
        {"middle read", [](Chain& c) { (void)c.mid.transform().world(); }},
        {"none read", [](Chain&) {}},
    };
    for (const auto& cs : cases) {
        // Each of the 9 changes meets each of the 4 ways of reading on a fresh Chain, 36 runs in
        // all, so no run inherits poses kept by another.
        for (const auto& [readName, read] : reads) {
            Chain c;
            const std::string what = std::string(cs.name) + ", " + readName;
            read(c);
            const unsigned before = c.leaf.transform().worldVersion();
            // A copy, not a reference: world() returns a reference to the pose, which could show
            // the new position after the change.
            const Vec3 was = c.leaf.transform().world().position;
            cs.change(c);
            // Just a difference is asked for; by how much a change raises the version is left
            // open.
            EXPECT_NE(c.leaf.transform().worldVersion(), before) << what;
            expectWorldMatches(c.leaf.transform(), what);
            expectWorldMatches(c.mid.transform(), what);
            // Guards against a change that does nothing, which the comparisons above would let
            // through. "Middle scaled", for example, halves the leaf's offset of 1 along Mid's x
            // axis, far more than 1e-3.
            EXPECT_GT((c.leaf.transform().world().position - was).magnitude(), 1e-3f)
                << what << ": the leaf's kept pose did not move";
        }
    }
}

TEST(TransformWorld, AVersionStaysWhileNothingInTheChainChanges) {
    Chain c;
    (void)c.leaf.transform().world();
    // Taken after the first read of world(), so whatever that read refreshes is already counted in
    // v.
    const unsigned v = c.leaf.transform().worldVersion();
    c.other.transform().setLocalPosition({9, 9, 9});  // not an ancestor
    c.leaf.transform().gameObject().setActive(false);
    c.leaf.transform().gameObject().setActive(true);
    (void)c.root.transform().position();
    EXPECT_EQ(c.leaf.transform().worldVersion(), v);
    // Two changes in a row with no read between still show once read.
    c.root.transform().setLocalPosition({0, 0, 0});
    // The second position must win: a pose left at the first one would be off by 10 along z.
    c.root.transform().setLocalPosition({0, 0, 10});
    expectWorldMatches(c.leaf.transform(), "after two moves");
}
