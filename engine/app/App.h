// The game executable: builds the world with every engine system, loads the
// main scene and runs the frame loop (headless with a fixed frame time, or a
// script). Without --headless the game runs in a window: frames in real time
// paced to the target frame rate until the window is closed, sound through the
// sound device; a script runs in the window with its fixed frame time. In
// every mode SIGINT and SIGTERM end the run after the current frame with exit
// code 0. Closing always goes through the world's shutdown, so the preference
// store is saved.
#pragma once

#include <memory>

#include "engine/app/Options.h"

class World;
class Window;
class WindowSystem;
class AudioBackend;
class QuitSignals;

class App {
public:
    explicit App(Options options);
    ~App();
    int run();
    World& world() { return *world_; }

private:
    void installSystems(std::unique_ptr<AudioBackend> sound);
    int runWindowed(WindowSystem& windowSystem);
    int runHeadless();
    Options options_;
    std::unique_ptr<Window> window_;  // declared before the world: it outlives the world's renderer
    std::unique_ptr<World> world_;
    std::unique_ptr<QuitSignals> quitSignals_;  // installed until the world is gone
};
