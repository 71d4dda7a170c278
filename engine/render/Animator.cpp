/*
 * Keeps an animator's named parameters in one list and gives typed access to them. Whatever its
 * type, a value is stored as a float, so setters convert on the way in and getters on the way out.
 * Setters go through findOrAdd, which creates a missing parameter, while getters go through typed,
 * which leaves the list as it is.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace {
using Names = FieldIO<AnimatorParameterType>;

// The match runs one way: a Trigger can be read as a Bool, but a Bool cannot be read as a Trigger.
// Setters compare types exactly instead, so SetBool on a Trigger only warns.
bool fits(AnimatorParameterType have, AnimatorParameterType want) {
    if (have == want) return true;
    // Triggers read like bools.
    return want == AnimatorParameterType::Bool && have == AnimatorParameterType::Trigger;
}
}  // namespace

const AnimatorParameter* Animator::find(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// A missing name gives null silently and a wrong type gives null with a warning; the getters turn
// both into false or 0.
const AnimatorParameter* Animator::typed(std::string_view name, AnimatorParameterType type) const {
    const AnimatorParameter* p = find(name);
    if (p && !fits(p->type, type)) {
        Log::warning(fmt::format("Animator on '{}': parameter '{}' is a {}, not a {}", gameObject().name, name,
                                 Names::name(p->type), Names::name(type)));
        return nullptr;
    }
    return p;
}

AnimatorParameter* Animator::findOrAdd(std::string_view name, AnimatorParameterType type) {
    for (auto& p : parameters) {
        if (p.name != name) continue;
        if (p.type != type) {
            Log::warning(fmt::format("Animator on '{}': parameter '{}' is a {}, not a {}", gameObject().name, name,
                                     Names::name(p.type), Names::name(type)));
            return nullptr;
        }
        return &p;
    }
    // A new parameter starts at 0 and the calling setter then stores its value. Growing the vector
    // can move its elements, so the returned pointer must be used at once and not kept.
    parameters.push_back({std::string(name), type, 0.0f});
    return &parameters.back();
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = findOrAdd(name, AnimatorParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const AnimatorParameter* p = typed(name, AnimatorParameterType::Bool);
    return p && p->value != 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = findOrAdd(name, AnimatorParameterType::Float)) p->value = value;
}
float Animator::GetFloat(std::string_view name) const {
    const AnimatorParameter* p = typed(name, AnimatorParameterType::Float);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = findOrAdd(name, AnimatorParameterType::Int)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    const AnimatorParameter* p = typed(name, AnimatorParameterType::Int);
    // Rounds instead of cutting off, so a value of 2.6 from a scene file reads as 3.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}
void Animator::SetTrigger(std::string_view name) {
    if (auto* p = findOrAdd(name, AnimatorParameterType::Trigger)) p->value = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* p = findOrAdd(name, AnimatorParameterType::Trigger)) p->value = 0.0f;
}

namespace {
const auto regParam = DataType<AnimatorParameter>("AnimatorParameter")
                          .field("name", &AnimatorParameter::name)
                          .field("type", &AnimatorParameter::type)
                          .field("value", &AnimatorParameter::value);
const auto regAnimator = ComponentType<Animator>("Animator")
                             .field("parameters", &Animator::parameters)
                             .field("speed", &Animator::speed);
}  // namespace
