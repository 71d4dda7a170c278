// The game window: an SDL2 window with an OpenGL 3.3 core context, its event
// pump, and the engine system that draws each frame into it.
//
// Input: keys go to the InputSystem; the left mouse button is pointer 0 of
// both the InputSystem and the UI (down and up), so a held on-screen driving
// button stays held while the button is down. The window also plays the parts
// of the UI toolkit that live outside the scene: a click on a dropdown opens
// its list and a click on an option picks it; a click on an input field gives
// it the keyboard (typed text, Backspace, Enter or Escape to finish); dragging
// on a slider or scrollbar moves its value. Losing focus lets go of everything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

struct SDL_Window;
typedef void* SDL_GLContext;
union SDL_Event;
class GlRenderer;
class InputField;
class Selectable;

// SDL key code to the engine's key, KeyCode::None for keys the game does not use.
KeyCode keyCodeFromSdl(int sdlKeycode);

class Window {
public:
    struct Settings {
        int width = 1280;
        int height = 720;
        bool hidden = false;  // tests draw without showing anything
        std::string title = "Courier";
    };

    // Null with the reason when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<Window> open(const Settings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the drawing surface in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    void setSize(int width, int height);
    void swap();
    // 1: wait for the display's refresh; 0: do not.
    void setSwapInterval(int interval);
    const std::string& glRendererName() const { return glRenderer_; }

    // Reads the pending events. With feedInput the keys and the mouse go to the
    // world (see above); without, only closing and resizing are handled.
    void pumpEvents(World& world, GlRenderer* renderer, bool feedInput);
    bool closeRequested() const { return closeRequested_; }

private:
    Window() = default;
    void handle(const SDL_Event& e, World& world, GlRenderer* renderer, bool feedInput);
    Vec2 toScreen(int x, int y) const;
    void mouseButton(World& world, GlRenderer* renderer, Vec2 pos, bool down);
    void dragValue(World& world, Vec2 pos);
    void focus(World& world, GlRenderer* renderer, InputField* field);
    void typeText(World& world, const char* utf8);
    void eraseLast(World& world);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string glRenderer_;
    bool closeRequested_ = false;
    bool mouseDown_ = false;
    Vec2 mousePos_;
    // The widget the mouse went down on, and the dropdown option it went down on.
    Ref<Selectable> downOn_;
    Ref<Selectable> pendingDropdown_;
    int pendingOption_ = -1;
    bool swallowUp_ = false;  // the down was taken by an open dropdown list
    Ref<InputField> focused_;
    float lastDragValue_ = -1e30f;
};

// Draws every frame of the world into the window (render phase) and shows it.
// In a scripted run it also reads the window's events at the start of each
// frame (without feeding input, so that the run is repeatable) and stops the
// run when the window is closed.
class WindowSystem : public EngineSystem {
public:
    // Thrown out of a scripted frame when the window was closed or the game was told to quit.
    struct Closed {};

    WindowSystem(World& world, Window& window, bool scripted);
    ~WindowSystem() override;

    void beginFrame() override;
    void render() override;

    GlRenderer& renderer() { return *renderer_; }
    Window& window() { return window_; }
    // Writes the last drawn frame (drawing one now if there is none yet).
    bool saveScreenshot(const std::string& path, std::string& error);

private:
    World& world_;
    Window& window_;
    std::unique_ptr<GlRenderer> renderer_;
    bool scripted_;
};
