/*
 * Opens an SDL window with an OpenGL context, turns SDL events into game input and UI actions, and
 * shows the rendered frame. Keys go to the input system or, while a text field has the focus, to
 * that field; a press is remembered until its release, so that clicks, drags and dropdown choices
 * can be told apart. Values, text and dropdown lists are changed by jobs posted to the World,
 * which look their widget up again when they run. The system at the end joins window and renderer
 * and, in a scripted run, checks for a quit as a frame begins.
 */
#include "engine/app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/app/QuitSignals.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Ui.h"

namespace {
bool usable(const Component& c) { return c.enabled() && !c.engineState().destroyed; }

// The nearest usable selectable widget from g up through its parents.
Selectable* selectableAt(GameObject* g) {
    // A hit on a label inside a button finds the button. A disabled selectable is passed over in
    // favour of one further up, while an inactive object ends the search.
    for (; g; g = g->parent()) {
        if (!g->activeInHierarchy()) return nullptr;
        for (auto& c : g->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && usable(*s)) return s;
    }
    return nullptr;
}

// Removes the last UTF-8 character.
void popCharacter(std::string& s) {
    // Bytes of the form 10xxxxxx continue a character, so they are dropped until its first byte
    // has gone too: for é (C3 A9) A9 goes, then C3, and the loop stops.
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((b & 0xC0) != 0x80) break;
    }
}
}  // namespace

// Letters and digits are mapped by their distance from A and Alpha0, so KeyCode must keep each of
// these runs in unbroken order. Keys without a match give None, which handle ignores.
KeyCode keyCodeFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// ---------------------------------------------------------------- window

std::unique_ptr<Window> Window::open(const Settings& settings, std::string& error) {
    // A variable that is set but empty counts as missing. SDL_VIDEODRIVER is accepted too, since
    // it can name a driver that needs no display.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "there is no display (DISPLAY is not set)";
        return nullptr;
    }
    // SIGINT and SIGTERM are the game's own to handle (QuitSignals), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads the hint when its event system starts, so it has to be set before this call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return nullptr;
    }
    // Created only once SDL has started: from here on each early return runs the destructor, whose
    // SDL_QuitSubSystem matches the call above.
    std::unique_ptr<Window> w(new Window());
    // SDL applies these attributes when it creates the window and the context, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the frame is drawn offscreen
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!w->window_) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        return nullptr;  // the destructor shuts SDL video down again
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // The version and name queries below ask the current context.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // epoxy gives the version as major times 10 plus minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3";
        return nullptr;
    }
    if (const GLubyte* name = glGetString(GL_RENDERER)) w->glRenderer_ = reinterpret_cast<const char*>(name);
    SDL_StopTextInput();  // only while an input field has the keyboard
    return w;
}

// The context goes before its window, and both before the video system. Either may be null when
// open gave up halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::setSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }
void Window::swap() { SDL_GL_SwapWindow(window_); }
void Window::setSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

// Scales window units to drawable pixels, which differ on high-density displays, and turns y
// upward. In an 800x600 window with 1600x1200 pixels, the point (0, 0) becomes (1, 1199). A window
// size of zero falls back to a scale of 1.
Vec2 Window::toScreen(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float dw = static_cast<float>(drawableWidth()), dh = static_cast<float>(drawableHeight());
    const float sx = ww > 0 ? dw / static_cast<float>(ww) : 1.0f, sy = wh > 0 ? dh / static_cast<float>(wh) : 1.0f;
    // Pixel centres, origin at the bottom left.
    return {(static_cast<float>(x) + 0.5f) * sx, dh - (static_cast<float>(y) + 0.5f) * sy};
}

// With feedInput false the queue is still drained and a close request noted, but mouse, keys and
// text are dropped, so they cannot disturb a script.
void Window::pumpEvents(World& world, GlRenderer* renderer, bool feedInput) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, world, renderer, feedInput);
    if (!feedInput) return;
    // The focused field went away: the keyboard goes back to the game.
    if (focused_.wasSet() && (!focused_ || !focused_->gameObject().activeInHierarchy())) focus(world, renderer, nullptr);
    // Runs once after the queue is empty, so many mouse moves in one pump lead to at most one
    // value change.
    if (mouseDown_) dragValue(world, mousePos_);
}

void Window::handle(const SDL_Event& e, World& world, GlRenderer* renderer, bool feedInput) {
    auto* input = world.system<InputSystem>();
    switch (e.type) {
        case SDL_QUIT: closeRequested_ = true; return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && feedInput) {
                // The releases may go to another window once the focus is lost, so the button and
                // the keys are let go here; otherwise they would stay held.
                if (mouseDown_) mouseButton(world, renderer, mousePos_, false);
                if (input) input->releaseAll();
            }
            return;
        default: break;
    }
    if (!feedInput) return;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            if (focused_) {
                if (!down) return;
                if (k == SDLK_BACKSPACE) eraseLast(world);
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE) focus(world, renderer, nullptr);
                return;  // typing does not drive the car
            }
            // Repeats are dropped for the game only; in a focused field, above, they let a held
            // Backspace go on erasing.
            if (e.key.repeat) return;
            const KeyCode key = keyCodeFromSdl(k);
            if (key != KeyCode::None && input) input->setKey(key, down);
            return;
        }
        case SDL_TEXTINPUT:
            if (focused_) typeText(world, e.text.text);
            return;
        case SDL_MOUSEMOTION:
            mousePos_ = toScreen(e.motion.x, e.motion.y);
            if (input) input->setPointer(0, mousePos_, mouseDown_);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return;
            mouseButton(world, renderer, toScreen(e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN);
            return;
        default: return;
    }
}

// A press records what it hit, and the release acts only if it ends on the same thing. An open
// dropdown list comes before the widgets beneath it, for the press and for its release.
void Window::mouseButton(World& world, GlRenderer* renderer, Vec2 pos, bool down) {
    auto* ui = world.system<UiSystem>();
    auto* input = world.system<InputSystem>();
    const Vec2 size{static_cast<float>(drawableWidth()), static_cast<float>(drawableHeight())};
    mouseDown_ = down;
    mousePos_ = pos;
    if (input) input->setPointer(0, pos, down);

    if (down) {
        swallowUp_ = false;
        pendingDropdown_.reset();
        pendingOption_ = -1;
        // Far below usual widget values, so the first value of a new drag counts as a change.
        lastDragValue_ = -1e30f;
        // An open dropdown list takes the click: on an option it picks it, anywhere else it closes the list.
        if (renderer && !renderer->dropdownRows().empty()) {
            swallowUp_ = true;
            const auto& rows = renderer->dropdownRows();
            // Searched from the last row, so where rows overlap the later one wins.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                if (it->screen.contains(pos)) {
                    pendingDropdown_ = it->dropdown.get();
                    pendingOption_ = it->option;
                    return;
                }
            for (const DropdownRow& row : rows) {
                Ref<Dropdown> d = row.dropdown;
                // The job captures a Ref and not a pointer, because the dropdown may be gone when
                // it runs.
                world.post([d] {
                    if (Dropdown* dd = d.get()) dd->Hide();
                });
            }
            return;
        }
        GameObject* hit = ui ? ui->hitTestScreen(pos, size) : nullptr;
        Selectable* s = selectableAt(hit);
        downOn_ = s;
        if (focused_ && s != focused_.get()) focus(world, renderer, nullptr);
        if (ui) ui->pointerAtScreen(pos, size, true, 0);
        return;
    }

    // The list took the press, so the release must not reach the UI either. pendingOption_ is
    // below 0 when the press missed the rows and only closed the list.
    if (swallowUp_) {
        swallowUp_ = false;
        if (!renderer || pendingOption_ < 0) return;
        for (const DropdownRow& row : renderer->dropdownRows())
            if (row.screen.contains(pos) && row.option == pendingOption_ &&
                static_cast<Selectable*>(row.dropdown.get()) == pendingDropdown_.get()) {
                Ref<Dropdown> d = row.dropdown;
                const int option = row.option;
                world.post([d, option] {
                    if (Dropdown* dd = d.get()) {
                        dd->setValue(option);
                        dd->Hide();
                    }
                });
            }
        return;
    }
    if (ui) ui->pointerAtScreen(pos, size, false, 0);
    Selectable* up = selectableAt(ui ? ui->hitTestScreen(pos, size) : nullptr);
    Selectable* downOn = downOn_.get();
    // Clearing this also ends a drag, since dragValue works on downOn_.
    downOn_.reset();
    if (!up || up != downOn || !up->isInteractable()) return;
    // Opening a list and taking the keyboard are done here; for other widgets the pointerAtScreen
    // call above is all that happens.
    if (auto* d = dynamic_cast<Dropdown*>(up)) {
        Ref<Dropdown> ref = d;
        world.post([ref] {
            if (Dropdown* dd = ref.get()) dd->Show();
        });
    } else if (auto* f = dynamic_cast<InputField*>(up)) {
        focus(world, renderer, f);
    }
}

void Window::dragValue(World& world, Vec2 pos) {
    Selectable* s = downOn_.get();
    if (!s || !s->isInteractable() || !s->gameObject().activeInHierarchy()) return;
    auto* slider = dynamic_cast<Slider*>(s);
    auto* bar = dynamic_cast<Scrollbar*>(s);
    if (!slider && !bar) return;
    const Canvas* root = nullptr;
    const Rect r = uiFrameOf(s->gameObject(), &root).canvasRect();
    // An empty rectangle would lead to a division by zero below.
    if (!root || r.width <= 0 || r.height <= 0) return;
    const Vec2 size{static_cast<float>(drawableWidth()), static_cast<float>(drawableHeight())};
    const Vec2 p = root->screenToCanvas(pos, size);
    // The longer side is the axis; a square counts as horizontal.
    const bool vertical = r.height > r.width;
    float t = vertical ? (p.y - r.y) / r.height : (p.x - r.x) / r.width;
    float value = 0;
    if (slider) {
        value = slider->minValue + Mathf::Clamp01(t) * (slider->maxValue - slider->minValue);
    } else {
        const float handle = Mathf::Clamp01(bar->size);
        // The handle's centre follows the pointer, so its travel is the track less its own length:
        // with size 0.2 and t 0.3 the value is (0.3 - 0.1) / 0.8 = 0.25. A handle that fills the
        // track cannot move and gives 0.
        value = handle < 1.0f ? Mathf::Clamp01((t - handle * 0.5f) / (1.0f - handle)) : 0.0f;
    }
    // pumpEvents calls this while the button is down even if the mouse rests, so an unchanged
    // value is not posted again.
    if (value == lastDragValue_) return;
    lastDragValue_ = value;
    Ref<Selectable> ref = s;
    world.post([ref, value] {
        Selectable* target = ref.get();
        if (auto* sl = dynamic_cast<Slider*>(target)) sl->setValue(value);
        else if (auto* sb = dynamic_cast<Scrollbar*>(target)) sb->setValue(value);
    });
}

void Window::focus(World& world, GlRenderer* renderer, InputField* field) {
    InputField* old = focused_.get();
    // A focused field that was destroyed reads as null but still counts as set, so focus(nullptr)
    // goes on in that case to clear it and stop text input.
    if (old == field && focused_.wasSet() == (field != nullptr)) return;
    if (old && old != field) {
        Ref<InputField> ref = old;
        world.post([ref] {
            if (InputField* f = ref.get()) f->endEdit();
        });
    }
    if (field) focused_ = field;
    else focused_.reset();
    if (renderer) renderer->setFocusedField(field);
    if (field) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void Window::typeText(World& world, const char* utf8) {
    Ref<InputField> ref = focused_;
    // Copied because the text belongs to the SDL event, while the job runs later. The job also
    // reads the field's text only then, so several inputs from one pump add up instead of
    // overwriting each other.
    std::string typed = utf8;
    world.post([ref, typed] {
        if (InputField* f = ref.get()) f->setText(f->text() + typed);
    });
}

void Window::eraseLast(World& world) {
    Ref<InputField> ref = focused_;
    world.post([ref] {
        if (InputField* f = ref.get()) {
            std::string t = f->text();
            popCharacter(t);
            f->setText(t);
        }
    });
}

// ---------------------------------------------------------------- system

WindowSystem::WindowSystem(World& world, Window& window, bool scripted)
    : world_(world), window_(window), renderer_(std::make_unique<GlRenderer>()), scripted_(scripted) {
    // A failed renderer is only logged; construction still completes.
    if (!renderer_->ok()) Log::error("The renderer could not start: " + renderer_->error());
}

WindowSystem::~WindowSystem() = default;

void WindowSystem::beginFrame() {
    // Only a scripted run pumps events here. Throwing Closed leaves the frame at once, before the
    // rest of it runs.
    if (!scripted_) return;
    window_.pumpEvents(world_, renderer_.get(), false);
    if (window_.closeRequested() || QuitSignals::requested()) throw Closed{};
}

void WindowSystem::render() {
    // Read again for each frame, so a resized window is drawn at its new size.
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    renderer_->render(world_, w, h);
    renderer_->present(w, h);
    window_.swap();
}

bool WindowSystem::saveScreenshot(const std::string& path, std::string& error) {
    // Before the first frame there is no picture to save, so one is rendered now.
    if (!renderer_->hasFrame()) renderer_->render(world_, window_.drawableWidth(), window_.drawableHeight());
    return renderer_->saveScreenshot(path, error);
}
