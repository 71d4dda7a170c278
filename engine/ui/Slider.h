// Value widgets: a slider over a range, and a scrollbar over 0..1. Setting a
// value from code raises onValueChanged when the value really changes;
// setValueWithoutNotify changes it silently.
#pragma once

#include "engine/scene/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SceneEvent<float> onValueChanged;

    // Within minValue..maxValue, and whole when wholeNumbers is set.
    float value() const { return normalize(value_); }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    // Where the value sits in the range, 0..1.
    float normalizedValue() const;

private:
    float normalize(float v) const;
    void set(float v, bool notify);
    float value_ = 0.0f;
    static const bool registered_;
};

class Scrollbar : public Selectable {
public:
    float size = 0.2f;       // handle size as a part of the bar, 0..1
    int numberOfSteps = 0;   // 0 or 1: any value; more: that many evenly spaced values
    Ref<RectTransform> handleRect;
    SceneEvent<float> onValueChanged;

    // Within 0..1 (a value below 0 reads as 0, above 1 as 1), on a step when there are steps.
    float value() const { return normalize(value_); }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }

private:
    float normalize(float v) const;
    void set(float v, bool notify);
    float value_ = 0.0f;
    static const bool registered_;
};
