/*
 * Turns key and pointer changes that may arrive at any moment into states that hold still for a
 * frame. Feeding through setKey, setPointer or releaseAll queues transitions in a Switch per key
 * or pointer; sample() then takes at most one transition from each and derives the axes from the
 * sampled keys. The queries read what the last sample left, except pointer positions, which are
 * stored as they are fed. The functions in namespace Input find the current world's system and
 * forward to it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

namespace {
// Indexed by the KeyCode value, so the order must match the enum. The assertion below compares
// only the counts: two swapped names would still compile.
constexpr std::string_view kKeyNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
};
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count), "one name per key code");

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Looked up anew on each call and not kept, so the facade follows a change of the current world.
InputSystem* currentInput() {
    World* w = World::currentOrNull();
    return w ? w->system<InputSystem>() : nullptr;
}
}  // namespace

// A single digit is turned into its key by offset, which needs Alpha0 to Alpha9 to be consecutive:
// "3" gives Alpha0 + 3.
KeyCode keyCodeFromName(std::string_view name) {
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    if (equalsIgnoreCase(name, "Enter")) return KeyCode::Return;
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (equalsIgnoreCase(name, kKeyNames[i])) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view keyCodeName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : kKeyNames[0];
}

// ---------------------------------------------------------------- switches

void InputSystem::Switch::feed(bool down) {
    // The state once all pending transitions are applied: an odd count flips held. With held false
    // and pending 1 it is true, so a repeated down is dropped and transitions always alternate.
    const bool latest = held != (pending % 2 == 1);
    if (down == latest) return;
    ++pending;
    // More than a full press and release between two samples adds nothing the
    // game could see; keep the count small.
    if (pending > 2) pending -= 2;
}

// Applies one pending transition per call. A press and release fed together leave pending at 2:
// the first call sets held and wentDown, the second clears held and sets wentUp, and a third
// clears both edges.
void InputSystem::Switch::sample() {
    wentDown = wentUp = false;
    if (pending == 0) return;
    held = !held;
    --pending;
    wentDown = held;
    wentUp = !held;
}

// ---------------------------------------------------------------- system

InputSystem::InputSystem()
    : axes_{{{"Horizontal", {KeyCode::D, KeyCode::None}, {KeyCode::A, KeyCode::None}},
             {"Vertical", {KeyCode::W, KeyCode::None}, {KeyCode::S, KeyCode::None}}}} {}

// Refusing None keeps slot 0 released, which slot() and the unused second keys of the axes rely
// on.
void InputSystem::setKey(KeyCode key, bool down) {
    auto i = static_cast<size_t>(key);
    if (key == KeyCode::None || i >= keys_.size()) return;
    keys_[i].feed(down);
}

void InputSystem::setPointer(int pointerId, Vec2 screenPos, bool down) {
    if (pointerId < 0 || pointerId >= kMaxPointers) {
        Log::warning(fmt::format("Input: pointer id {} is outside 0..{} and is ignored", pointerId, kMaxPointers - 1));
        return;
    }
    pointerPos_[static_cast<size_t>(pointerId)] = screenPos;
    pointers_[static_cast<size_t>(pointerId)].feed(down);
}

// Goes through feed(), so a held key still reports its up edge at the next sample, and a press not
// yet sampled still shows its down first.
void InputSystem::releaseAll() {
    for (auto& k : keys_) k.feed(false);
    for (auto& p : pointers_) p.feed(false);
}

const InputSystem::Switch& InputSystem::slot(KeyCode k) const {
    auto i = static_cast<size_t>(k);
    return i < keys_.size() ? keys_[i] : keys_[0];  // slot 0 (None) is never fed
}

bool InputSystem::pointerHeld(int id) const {
    return id >= 0 && id < kMaxPointers && pointers_[static_cast<size_t>(id)].held;
}
bool InputSystem::pointerDown(int id) const {
    return id >= 0 && id < kMaxPointers && pointers_[static_cast<size_t>(id)].wentDown;
}
bool InputSystem::pointerUp(int id) const {
    return id >= 0 && id < kMaxPointers && pointers_[static_cast<size_t>(id)].wentUp;
}
Vec2 InputSystem::pointerPosition(int id) const {
    return id >= 0 && id < kMaxPointers ? pointerPos_[static_cast<size_t>(id)] : Vec2{};
}

// Axis names match by exact case, unlike key names. The result may be null, and an unknown name is
// remembered so that it is logged once.
InputSystem::Axis* InputSystem::findAxis(std::string_view name) {
    for (auto& a : axes_)
        if (name == a.name) return &a;
    if (std::find(reportedAxes_.begin(), reportedAxes_.end(), name) == reportedAxes_.end()) {
        reportedAxes_.emplace_back(name);
        Log::error(fmt::format("Input: there is no axis named '{}'", name));
    }
    return nullptr;
}

float InputSystem::axis(std::string_view name) {
    const Axis* a = findAxis(name);
    return a ? a->value : 0.0f;
}

float InputSystem::axisRaw(std::string_view name) {
    const Axis* a = findAxis(name);
    return a ? a->raw : 0.0f;
}

// Without a world the time step is 0: keys and edges still advance, but the axes do not ramp.
void InputSystem::beginFrame() {
    World* w = World::currentOrNull();
    sample(w ? w->time().unscaledDeltaTime : 0.0f);
}

void InputSystem::sample(float dt) {
    // Switches go first, because the axes below read the held states just sampled.
    for (auto& k : keys_) k.sample();
    for (auto& p : pointers_) p.sample();
    for (auto& a : axes_) {
        const bool pos = key(a.positive[0]) || key(a.positive[1]);
        const bool neg = key(a.negative[0]) || key(a.negative[1]);
        // Opposite keys held together cancel to 0, so the smoothed value then falls back towards
        // zero.
        a.raw = static_cast<float>(pos) - static_cast<float>(neg);
        if (a.raw != 0.0f) {
            // Pressing the opposite direction snaps through zero at once.
            if (a.value != 0.0f && (a.value > 0.0f) != (a.raw > 0.0f)) a.value = 0.0f;
            // At dt 0.1 the step is 0.3: a value of -0.6 with raw 1 is first zeroed above, then
            // reaches 0.3 in the same sample.
            a.value = Mathf::MoveTowards(a.value, a.raw, kSensitivity * dt);
        } else {
            a.value = Mathf::MoveTowards(a.value, 0.0f, kGravity * dt);
        }
    }
}

// ---------------------------------------------------------------- facade

namespace Input {
bool GetKey(KeyCode key) {
    const InputSystem* in = currentInput();
    return in && in->key(key);
}
bool GetKeyDown(KeyCode key) {
    const InputSystem* in = currentInput();
    return in && in->keyDown(key);
}
bool GetKeyUp(KeyCode key) {
    const InputSystem* in = currentInput();
    return in && in->keyUp(key);
}
// Takes a non-const system, since looking up an unknown axis records its name.
float GetAxis(std::string_view axisName) {
    InputSystem* in = currentInput();
    return in ? in->axis(axisName) : 0.0f;
}
float GetAxisRaw(std::string_view axisName) {
    InputSystem* in = currentInput();
    return in ? in->axisRaw(axisName) : 0.0f;
}
Vec2 mousePosition() {
    const InputSystem* in = currentInput();
    return in ? in->pointerPosition(0) : Vec2{};
}
bool GetMouseButton(int pointerId) {
    const InputSystem* in = currentInput();
    return in && in->pointerHeld(pointerId);
}
bool GetMouseButtonDown(int pointerId) {
    const InputSystem* in = currentInput();
    return in && in->pointerDown(pointerId);
}
bool GetMouseButtonUp(int pointerId) {
    const InputSystem* in = currentInput();
    return in && in->pointerUp(pointerId);
}
}  // namespace Input
