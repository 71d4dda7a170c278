// Keyboard keys, pointers and the two movement axes. The window (in play), the
// tests and the script driver feed raw states into the InputSystem; it samples
// them once at the start of each frame, so every component sees the same key
// states, edges and axis values for the whole frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

enum class KeyCode : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count  // number of key codes, not a key
};

// "A", "space", "LeftArrow", "Alpha3" (or "3"), case-insensitive; KeyCode::None when unknown.
KeyCode keyCodeFromName(std::string_view name);
// The key's name as written in the enum ("LeftArrow"); "None" for anything else.
std::string_view keyCodeName(KeyCode key);

class InputSystem : public EngineSystem {
public:
    // Pointer ids the system tracks: 0 is the mouse, the others are touches.
    static constexpr int kMaxPointers = 10;

    // Axis smoothing, in units per second of real time.
    static constexpr float kSensitivity = 3.0f;
    static constexpr float kGravity = 3.0f;

    InputSystem();

    // --- feeding (window, tests, script driver); takes effect at the next sample ---
    void setKey(KeyCode key, bool down);
    // The position (screen pixels, origin bottom-left) takes effect at once.
    void setPointer(int pointerId, Vec2 screenPos, bool down);
    // Lets go of every key and pointer (the window lost focus).
    void releaseAll();

    // --- sampled state, stable for the whole frame ---
    bool key(KeyCode k) const { return slot(k).held; }
    bool keyDown(KeyCode k) const { return slot(k).wentDown; }
    bool keyUp(KeyCode k) const { return slot(k).wentUp; }
    bool pointerHeld(int pointerId) const;
    bool pointerDown(int pointerId) const;
    bool pointerUp(int pointerId) const;
    Vec2 pointerPosition(int pointerId) const;

    // Smoothed value in -1..1; 0 with an error line (once per name) for an unknown axis.
    float axis(std::string_view name);
    // -1, 0 or 1 from the keys alone.
    float axisRaw(std::string_view name);

    void beginFrame() override;
    // Samples with an explicit real frame time (used by beginFrame).
    void sample(float unscaledDt);

private:
    // One key or pointer button. Transitions fed between two samples are kept
    // as a count, so a press and release inside one frame still shows a down
    // in one frame and an up in the next.
    struct Switch {
        bool held = false;
        bool wentDown = false;
        bool wentUp = false;
        std::uint8_t pending = 0;  // fed transitions not yet sampled
        void feed(bool down);
        void sample();
    };
    struct Axis {
        const char* name;
        KeyCode positive[2];
        KeyCode negative[2];
        float value = 0;
        float raw = 0;
    };

    const Switch& slot(KeyCode k) const;
    Axis* findAxis(std::string_view name);

    std::array<Switch, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::array<Switch, kMaxPointers> pointers_{};
    std::array<Vec2, kMaxPointers> pointerPos_{};
    std::array<Axis, 2> axes_;
    std::vector<std::string> reportedAxes_;
};

// The game's view of input, read from the current world's InputSystem. Without
// a world or without that system, every key reads as released and every axis as 0.
namespace Input {
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
float GetAxis(std::string_view axisName);
float GetAxisRaw(std::string_view axisName);
// Pointer 0 (the mouse), in screen pixels with the origin at the bottom left.
Vec2 mousePosition();
// Pointer buttons by pointer id (0 is the mouse).
bool GetMouseButton(int pointerId);
bool GetMouseButtonDown(int pointerId);
bool GetMouseButtonUp(int pointerId);
}  // namespace Input
