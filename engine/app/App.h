// The game executable: builds the world with every engine system, loads the
// main scene and runs the frame loop (headless with a fixed frame time, or a
// script). Without --headless the game runs in a window: frames in real time
// paced to the target frame rate until the window is closed (or SIGINT /
// SIGTERM), sound through the sound device; a script runs in the window with
// its fixed frame time. Closing always goes through the world's shutdown, so
// the preference store is saved.
#pragma once

#include <memory>

#include "engine/app/Options.h"

class World;
class Window;
class WindowSystem;
class AudioBackend;

class App {
public:
    explicit App(Options options);
    ~App();
    int run();
    World& world() { return *world_; }

private:
    void installSystems(std::unique_ptr<AudioBackend> sound);
    int runWindowed(WindowSystem& windowSystem);
    Options options_;
    std::unique_ptr<Window> window_;  // declared before the world: it outlives the world's renderer
    std::unique_ptr<World> world_;
    bool quitSignals_ = false;  // SIGINT / SIGTERM handlers installed until the world is gone
};
