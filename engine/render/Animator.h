// Drives a model's animation from named parameters (bool, float, int and
// triggers). The parameters are plain state that the later renderer maps onto
// the model's poses; setting them works whether or not the object is active,
// so a hidden model can keep being walked.
//
// Scene field "parameters" (optional): [{"name": "isRunning", "type": "Bool", "value": 0}, ...]
// with type "Float", "Int", "Bool" or "Trigger". A parameter that the scene does
// not list is created by its first Set call. Reading or setting a parameter as
// another type than its own writes a warning and changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/EnumField.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
template <> struct EnumNames<AnimatorParameterType> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 4> names{"Float", "Int", "Bool", "Trigger"};
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float value = 0;  // bools and triggers: 0 or 1; ints: whole numbers
};

class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    float speed = 1.0f;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until ResetTrigger (there are no transitions to consume it).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const { return find(name) != nullptr; }

private:
    const AnimatorParameter* find(std::string_view name) const;
    AnimatorParameter* findOrAdd(std::string_view name, AnimatorParameterType type);
    // The parameter when it has that type (a bool getter also reads triggers), else null with a warning.
    const AnimatorParameter* typed(std::string_view name, AnimatorParameterType type) const;
};
