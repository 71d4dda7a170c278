// The look of the race countdown's numeral: each new text ("3", "2", "1", "GO!") pops in from a larger size down
// to its own over a short time, and a ring of dark copies drawn before it outlines it. It only follows the text
// that the race manager writes; it never writes the countdown itself.
//
// Scene fields:
//   numeral   Text: the countdown text it follows (on the same object; the object is the one it scales)
//   outline   GameObject: a group of Text copies drawn before the numeral; each gets the numeral's text, and
//             the group is scaled with it
//   popScale  float: the size a new text starts at, as a multiple of its own (default 1.6)
//   popTime   float: seconds of scaled time it takes to settle to its own size (default 0.25)
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

class CountdownPop : public Component {
public:
    Ref<Text> numeral;
    Ref<GameObject> outline;
    float popScale = 1.6f;
    float popTime = 0.25f;

    void onEnable() override;
    void update() override;

    // The scale at a time since the text last changed: popScale at 0, easing out to 1 at popTime.
    float ScaleAt(float elapsed) const;

private:
    void Follow(const std::string& text);
    void SetScale(float s);

    std::string shown_;
    float elapsed_ = 0;
};
