// The game executable: builds the world with every engine system, loads the
// main scene and runs the frame loop (headless with a fixed frame time, or a
// script).
#pragma once

#include <memory>

#include "engine/app/Options.h"

class World;

class App {
public:
    explicit App(Options options);
    ~App();
    int run();
    World& world() { return *world_; }

private:
    void installSystems();
    Options options_;
    std::unique_ptr<World> world_;
};
