// A trail left behind a moving object (drift marks, boost streaks, smoke).
// While emitting, the object's world position is recorded after each frame's
// late update, once it has moved minVertexDistance from the last point; points
// fade out `time` seconds (scaled) after they were laid, emitting or not. The
// points live in a fixed ring of maxPoints, the oldest dropped first.
//
// Scene fields: "emitting", "time", "width", "endWidth", "color", "endColor",
// "minVertexDistance", "maxPoints", and the Renderer fields.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

class TrailRenderer : public Renderer {
public:
    struct Point {
        Vec3 position;
        double time = 0;  // scaled time it was laid
    };

    bool emitting = true;
    float time = 5.0f;
    float width = 1.0f;
    float endWidth = 0.0f;
    Color color = Color::white();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    int maxPoints = 256;  // 2 .. 10000

    // Removes every point laid so far.
    void Clear();
    int positionCount() const { return count_; }
    // Point i, oldest first; i must lie in 0 .. positionCount() - 1.
    const Point& point(int i) const;

    void awake() override;
    void lateUpdate() override;

private:
    void ensureCapacity();
    std::vector<Point> ring_;
    int head_ = 0;  // index of the oldest point
    int count_ = 0;
};
