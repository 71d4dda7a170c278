// The window's events feeding the game: mouse clicks on the UI, keys, the
// dropdown list, input fields and slider drags; and the whole game run in a
// window from a script, writing screenshots.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fmt/format.h>
#include <thread>
#include <fstream>
#include <stb/stb_image.h>

#include "engine/app/App.h"
#include "engine/app/Options.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Ui.h"
#include "tests/engine/render/gl/GlTestSupport.h"

using namespace gltest;

namespace {
// Pushes made-up SDL events through the window's own event pump and checks what the UI and the
// game input make of them; two further tests run the whole application. In the fixture, each
// mouse, key or text helper queues one event and then calls step(), which pumps the events, runs
// one frame and renders. Some effects arrive a frame later, so several tests call step() once more
// before they check. The application tests build an App with its own window and look at what it
// leaves on disk: screenshots and saved preferences.
std::string rect(float x, float y, float w, float h) {
    return fmt::format(R"({{"type": "RectTransform", "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}})", x, y, w, h);
}
constexpr const char* kStretch =
    R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";

class GlWindowInput : public RenderTest {
protected:
    // Window coordinates: origin top left, in the 640 x 360 window.
    void mouse(int x, int y, bool down) {
        // Zeroed first, so the fields not set here have a defined value. SDL copies the event into
        // its queue, so a local variable is enough.
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        step();
    }
    void click(int x, int y) {
        // Two separate steps, so the press and the release fall into different frames, as with a
        // real click.
        mouse(x, y, true);
        mouse(x, y, false);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
        step();
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the buffer holds; the last byte stays zero from the
        // initialisation and ends the string even when the text is cut.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
        step();
    }
    // Events in, one frame, one picture (so that open lists are known to the window).
    void step() {
        // The order matters: events first, so that the frame sees them, and rendering last, so
        // that the next pump works with the picture the player would be looking at.
        window->pumpEvents(tw->world, renderer.get(), true);
        tw->frames(1);
        renderer->render(tw->world, kWidth, kHeight);
    }
};

TEST_F(GlWindowInput, MouseDownAndUpOnAButtonClickItAndHoldItMeanwhile) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [)" +
         rect(0, 0, 400, 200) + R"(, {"type": "Image"}, {"type": "Button"}]}]}]})");
    auto* button = obj("Canvas/Go")->getComponent<Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    // The button covers window 220..420 x 130..230, and this is its centre.
    mouse(320, 180, true);
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The press alone must not count as a click; that comes with the release over the same button.
    EXPECT_EQ(clicks, 0);
    mouse(320, 180, false);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, 1);
    // Let go somewhere else: no click.
    mouse(320, 180, true);
    mouse(10, 10, false);
    EXPECT_EQ(clicks, 1);
    // The game's mouse position is the middle of the pixel and counts y from the bottom: window
    // (10, 10) becomes (10.5, 349.5).
    EXPECT_NEAR(Input::mousePosition().x, 10.5f, 0.01f);
    EXPECT_NEAR(Input::mousePosition().y, 360 - 10.5f, 0.01f);
}

TEST_F(GlWindowInput, KeysReachTheGameInput) {
    load(R"({"objects": []})");
    key(SDLK_w, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    key(SDLK_SPACE, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    key(SDLK_w, false);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    // Releasing one key must leave the others held.
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // Losing the window's focus lets go of every key.
    SDL_Event e{};
    // A key released while another window has the focus sends no event here, so without this rule
    // it would stay held. Space is still down at this point and shows it.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(GlWindowInput, ADropdownOpensOnClickAndAnOptionIsPickedFromItsList) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Language", "components": [)" +
         rect(0, 100, 400, 60) + R"(, {"type": "Image"},
            {"type": "Dropdown", "options": [{"text": "English"}, {"text": "한국어"}, {"text": "日本語"}]}]}]}]})");
    auto* d = obj("Canvas/Language")->getComponent<Dropdown>();
    int changes = 0;
    d->onValueChanged.addListener([&](int) { ++changes; });
    // The dropdown's centre is canvas y 460, which is window y 360 - 230 = 130.
    click(320, 130);
    step();  // the click's effect runs at the start of the next frame
    ASSERT_TRUE(d->isExpanded());
    ASSERT_EQ(renderer->dropdownRows().size(), 3u);
    const Rect row = renderer->dropdownRows()[2].screen;
    // Row rects count y from the bottom and mouse events from the top, so y is turned over. The
    // third row covers 125..155 from the bottom, which puts its middle at window y 220.
    click(static_cast<int>(row.x + row.width / 2), static_cast<int>(360 - (row.y + row.height / 2)));
    step();
    EXPECT_EQ(d->value(), 2);
    // Picking an option must notify once, not once for the press and again for the release.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(d->isExpanded());
    // A click outside an open list only closes it.
    click(320, 130);
    step();
    ASSERT_TRUE(d->isExpanded());
    click(20, 20);
    step();
    EXPECT_FALSE(d->isExpanded());
    // The click that closed the list must not have picked anything.
    EXPECT_EQ(d->value(), 2);
}

TEST_F(GlWindowInput, AnInputFieldTakesTheKeyboardWhileFocused) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Name", "components": [)" +
         rect(0, 0, 600, 80) + R"(, {"type": "Image"},
            {"type": "InputField", "characterLimit": 4, "textComponent": {"ref": "Canvas/Name/Text"}}],
         "children": [{"name": "Text", "components": [)" +
         std::string(kStretch) + R"(, {"type": "Text"}]}]}]}]})");
    auto* field = obj("Canvas/Name")->getComponent<InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.addListener([&](std::string t) { ended.push_back(t); });
    // The click at the field's centre gives it the focus, which the following text and keys need.
    click(320, 180);
    EXPECT_EQ(renderer->focusedField(), field);
    type("가나");
    step();
    EXPECT_EQ(field->text(), "가나");
    key(SDLK_w, true);  // typing does not reach the game
    step();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    key(SDLK_BACKSPACE, true);
    step();
    // Backspace removes a whole character, here three bytes of UTF-8, not a single byte.
    EXPECT_EQ(field->text(), "가");
    type("abcdef");
    step();
    // The limit of 4 counts characters, not bytes: one is already there, so three of the six typed
    // letters fit, and the result is 6 bytes long.
    EXPECT_EQ(field->text(), "가abc");  // the character limit holds
    key(SDLK_RETURN, true);
    step();
    EXPECT_EQ(renderer->focusedField(), nullptr);
    // Comparing the whole list also shows that the end of the edit was reported just once, and not
    // for each change.
    EXPECT_EQ(ended, std::vector<std::string>{"가abc"});
}

TEST_F(GlWindowInput, DraggingOnASliderMovesItsValue) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Volume", "components": [)" +
         rect(0, 0, 400, 40) + R"(, {"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 100}]}]}]})");
    auto* slider = obj("Canvas/Volume")->getComponent<Slider>();
    // The slider spans window x 220..420.
    mouse(270, 180, true);
    step();
    // (270 - 220) / 200 of the range 0..100 is 25. The tolerance covers the half pixel of the
    // mouse position.
    EXPECT_NEAR(slider->value(), 25, 1);
    // The button is still held from the press above, so this motion counts as a drag; x 370 gives
    // (370 - 220) / 200, or 75.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 370;
    e.motion.y = 180;
    SDL_PushEvent(&e);
    step();
    step();
    EXPECT_NEAR(slider->value(), 75, 1);
    mouse(370, 180, false);
    EXPECT_FALSE(slider->isPressed());
}

// The real game executable's path in a window: main scene, script, screenshots.
TEST(GlApp, AScriptRunsInTheWindowAndWritesScreenshots) {
    // Must come before the App, which can open the sound device: the sound library's settings have
    // to be in place by then.
    waveOutputFile();
    {
        std::string error;
        Window::Settings s;
        s.hidden = true;
        // The window is opened just to find out whether there is a display, and is closed again at
        // once, before the App opens its own.
        if (!Window::open(s, error)) GTEST_SKIP() << "no display: " << error;
    }
    const std::string dir = tempDir();
    const std::string script = dir + "/run.txt";
    // The temporary stream is closed at the end of this statement, so the script is completely
    // written before the App reads it.
    std::ofstream(script) << "frames 5\n"
                             "expect active Canvas/Panel false\n"
                             "screenshot "
                          << dir << "/normal.png\n"
                          << "press Canvas/StartButton\n"
                             "screenshot "
                          << dir << "/pressed.png\n"
                          << "release Canvas/StartButton\n";
    Options o;
    o.script = script;
    // This picture comes on top of the two the script takes and must show the button after its
    // release.
    o.screenshot = dir + "/last.png";
    o.assets = assetsDir();
    o.mainScene = "RenderCheck";
    o.prefsPath = dir + "/prefs.db";
    o.freshPrefs = true;
    {
        // The inner block destroys the App before the pictures are read.
        App app(o);
        EXPECT_EQ(app.run(), 0);
    }
    auto pixel = [](const std::string& file, int x, int y) {
        int w = 0, h = 0, n = 0;
        // Asks for 3 channels whatever the file holds, which is why the index below uses steps of
        // 3.
        unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 3);
        EXPECT_NE(p, nullptr) << file;
        // EXPECT does not leave the function, so a file that failed to load has to be caught here
        // before its pixels are read.
        if (!p) return Rgb{};
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        Rgb c{p[i], p[i + 1], p[i + 2]};
        stbi_image_free(p);
        return c;
    };
    // Sky at the top (the sky material's top colour is 0.2, 0.4, 0.9), the start button bottom right.
    const Rgb sky = pixel(dir + "/normal.png", 100, 2);
    // The colour converts to (51, 102, 230). The wide tolerance allows for the sky at this pixel
    // differing from the pure top colour.
    EXPECT_LE(distance(sky, toRgb(Color{0.2f, 0.4f, 0.9f})), 45) << sky;
    EXPECT_LE(distance(pixel(dir + "/normal.png", 960, 640), {250, 170, 40}), 1);
    // The pressed colour is 0.8 times the normal one in each channel: 250, 170, 40 becomes 200,
    // 136, 32.
    EXPECT_LE(distance(pixel(dir + "/pressed.png", 960, 640), {200, 136, 32}), 1);
    EXPECT_LE(distance(pixel(dir + "/last.png", 960, 640), {250, 170, 40}), 1);
}

// Closing the window, SIGINT and SIGTERM all end the game through its shutdown, so the preferences are saved.
TEST(GlApp, QuittingByWindowOrSignalSavesThePreferences) {
    waveOutputFile();
    {
        std::string error;
        Window::Settings s;
        s.hidden = true;
        if (!Window::open(s, error)) GTEST_SKIP() << "no display: " << error;
    }
    struct Case {
        const char* what;
        std::function<void()> quit;
    };
    // The actions run on a second thread. SDL_PushEvent may be called from any thread, and raise()
    // sends the signal to the thread that calls it, while the handler is shared by the whole
    // process.
    const Case cases[] = {
        {"window closed",
         [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
         }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options o;
        o.assets = assetsDir();
        o.mainScene = "RenderCheck";
        o.prefsPath = tempDir() + "/quit-prefs.db";
        // The cases share one preferences file, so each asks for a fresh start; a 7 kept from the
        // case before would satisfy the check at the end.
        o.freshPrefs = true;
        // Atomic because the main thread writes it while the other thread waits on it.
        std::atomic<int> state{0};  // 1: running in a window, 2: running headless
        int code = -1;
        {
            App app(o);
            // The main thread sets a preference in the running game; then the game is told to quit.
            app.world().post([&state] {
                PlayerPrefs::SetInt("quitTest", 7);
                state = World::current().system<WindowSystem>() ? 1 : 2;
            });
            // run() keeps the main thread busy until the game ends, so the request to quit has to
            // come from another thread. It waits for state, since a signal raised before the game
            // has its handlers would end the test process.
            std::thread quitter([&] {
                while (state == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (state == 1) c.quit();
            });
            code = app.run();
            // Joined inside the block, while the App and the captured variables still exist;
            // destroying a thread that was not joined would terminate the program.
            quitter.join();
        }
        ASSERT_EQ(state, 1) << "the game did not open its window";
        EXPECT_EQ(code, 0);
        // The App is gone by now, so a new store on the same path can find the 7 only if it was
        // written to the file. A missing value would read as 0.
        TestWorld tw;
        tw.world.addSystem<PrefsStore>(o.prefsPath);
        EXPECT_EQ(PlayerPrefs::GetInt("quitTest", 0), 7);
    }
    // The signal handlers are the previous ones again once the game is gone.
    struct sigaction now {};
    // With no new action given, sigaction just reports the current one.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
