/*
 * Registers the slider and scrollbar and keeps their values in range. The raw value_ may come
 * straight from a scene, so both reading and setting pass through normalize, and listeners run
 * after the new value is stored.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Registry.h"

// Being a static member, this initializer may name the private value_, which a free registration
// object could not.
const bool Slider::registered_ = [] {
    ComponentType<Slider>("Slider")
        .base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged);
    return true;
}();

const bool Scrollbar::registered_ = [] {
    ComponentType<Scrollbar>("Scrollbar")
        .base<Selectable>()
        .field("value", &Scrollbar::value_)
        .field("size", &Scrollbar::size)
        .field("numberOfSteps", &Scrollbar::numberOfSteps)
        .field("handleRect", &Scrollbar::handleRect)
        .field("onValueChanged", &Scrollbar::onValueChanged);
    return true;
}();

// ---------------------------------------------------------------- slider

float Slider::normalize(float v) const {
    // A range written backwards in the scene still clamps sensibly.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Clamping cannot repair NaN, since comparisons with it are false.
    if (std::isnan(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) return;
    // Compares normalized values: with a raw 5 in a 0..1 range, setValue(1) stores 1 but raises
    // nothing, because the slider already read as 1.
    const float before = value();
    value_ = normalize(v);
    if (value_ == before) return;
    if (notify) onValueChanged.invoke(value_);
}

// ---------------------------------------------------------------- scrollbar

float Scrollbar::normalize(float v) const {
    if (std::isnan(v)) v = 0.0f;
    v = Mathf::Clamp01(v);
    if (numberOfSteps > 1) {
        const float steps = static_cast<float>(numberOfSteps - 1);
        // Five steps give four intervals: 0.3 becomes 1.2, rounds to 1 and yields 0.25.
        v = std::round(v * steps) / steps;
    }
    return v;
}

void Scrollbar::set(float v, bool notify) {
    if (std::isnan(v)) return;
    const float before = value();
    value_ = normalize(v);
    if (value_ == before) return;
    if (notify) onValueChanged.invoke(value_);
}
