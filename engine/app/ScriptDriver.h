// Runs the real game from a script, one command per line:
//   frames N | wait SECONDS | click PATH | press PATH [ID] | release PATH [ID] | key KEY down|up
//   expect active PATH true|false (a missing object counts as not active) | expect text PATH "TEXT"
//   expect pref KEY VALUE | expect log "SUBSTRING" | expect playing PATH true|false | expect clip PATH NAME
//   expect interactable PATH true|false | expect field PATH COMPONENT.FIELD VALUE
//   set pref KEY VALUE (before the first frame: before the scene loads; later: at that point)
//   save prefs (the store's explicit save; prints "FILE:LINE: prefs saved" once it is written)
//   scene NAME (before the first frame) | call PATH COMPONENT METHOD [ARG] | dump PATH | screenshot FILE | quit
// Numbers are checked when the script is read: frames takes a whole number 0 or more, wait
// a number of seconds from 0 to 3600, press and release a pointer ID from 0 to 9.
// PATH is an object's name path from its scene root, e.g. Canvas/Lobby/StartButton.
// click, press and release deliver their pointer events in one frame that they run.
#pragma once

#include <functional>
#include <string>
#include <vector>

class World;
class GameObject;

struct ScriptCommand {
    int line = 0;
    std::vector<std::string> args;  // words; a "quoted text" is one word without its quotes
    std::string text;               // the line as written
    double number = 0;              // frames: the count; wait: the seconds; press, release: the pointer
};

class ScriptDriver {
public:
    // Reads and checks the whole script; false with a message on a malformed line.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, std::string& error);

    // Commands that must run before the first frame (set pref, scene).
    std::string mainSceneOverride() const { return sceneOverride_; }
    void applyPreFrameCommands(World& world);

    // Runs the rest; returns the process exit code (0 when every expectation held, or
    // when SIGINT or SIGTERM stopped the run between two frames: see stoppedBySignal).
    int run(World& world, double dt, const std::function<void(const std::string&)>& screenshot);
    bool stoppedBySignal() const { return stoppedBySignal_; }

    // The longest wait a script may ask for, in seconds.
    static constexpr double kMaxWait = 3600;

    static std::vector<std::string> splitWords(const std::string& line, std::string& error);

private:
    bool fail(const ScriptCommand& c, const std::string& message);
    bool expectField(const ScriptCommand& c, const GameObject& g);
    // Runs count frames, stopping early when the game was told to quit.
    void runFrames(World& world, int count, double dt);
    bool step(World& world, const ScriptCommand& c, double dt,
              const std::function<void(const std::string&)>& screenshot, bool& quit);

    std::string file_ = "script";
    std::vector<ScriptCommand> commands_;
    std::vector<ScriptCommand> preFrame_;
    std::string sceneOverride_;
    bool stoppedBySignal_ = false;
};
