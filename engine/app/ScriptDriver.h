// Runs the real game from a script, one command per line. The commands are the
// table kScriptCommands below (`courier --help` prints it). A line's words are
// read as its usage shows them: the command's own words, then PATH, N and the
// like; a|b takes one of those words, [X] may be left out, a placeholder with a
// dot (COMPONENT.FIELD) needs a dot, a "quoted text" is one word.
// PATH is an object's name path from its scene root, e.g. Canvas/Lobby/StartButton.
// Blank lines and lines starting with # are skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class World;
class GameObject;

enum class ScriptOp {
    Frames, Wait, Click, Press, Release, Key,
    ExpectActive, ExpectText, ExpectPref, ExpectLog, ExpectPlaying, ExpectClip, ExpectInteractable, ExpectField,
    SetPref, SavePrefs, Scene, Call, Dump, Screenshot, Quit,
};

struct ScriptCommandInfo {
    ScriptOp op;
    std::string_view usage;
    std::string_view what;
    // True for the commands that move the game on (or end it): a later "set pref" runs at its
    // place between frames, and "scene" may no longer come.
    bool startsPlay;
};

inline constexpr ScriptCommandInfo kScriptCommands[] = {
    {ScriptOp::Frames, "frames N", "runs N frames (a whole number, 0 or more)", true},
    {ScriptOp::Wait, "wait SECONDS", "runs frames for that long in game time (0 to 3600)", true},
    {ScriptOp::Click, "click PATH", "presses and lets go of the object with the pointer, in one frame", true},
    {ScriptOp::Press, "press PATH [ID]", "presses the object with pointer ID (0 to 9, default 0), in one frame", true},
    {ScriptOp::Release, "release PATH [ID]", "lets go of the object with pointer ID, in one frame", true},
    {ScriptOp::Key, "key KEY down|up", "holds a keyboard key down or lets it go", true},
    {ScriptOp::ExpectActive, "expect active PATH true|false", "the object is shown (a missing one counts as not)", false},
    {ScriptOp::ExpectText, "expect text PATH \"TEXT\"", "the object's Text reads TEXT", false},
    {ScriptOp::ExpectPref, "expect pref KEY VALUE", "the preference holds VALUE (numbers compared as numbers)", false},
    {ScriptOp::ExpectLog, "expect log \"SUBSTRING\"", "a line of the game's log so far holds SUBSTRING", false},
    {ScriptOp::ExpectPlaying, "expect playing PATH true|false", "the object's AudioSource is playing", false},
    {ScriptOp::ExpectClip, "expect clip PATH NAME", "the object's AudioSource holds the clip NAME", false},
    {ScriptOp::ExpectInteractable, "expect interactable PATH true|false", "the object's control takes input", false},
    {ScriptOp::ExpectField, "expect field PATH COMPONENT.FIELD VALUE",
     "a component's registered field (numbers as numbers, else its scene-file text)", false},
    {ScriptOp::SetPref, "set pref KEY VALUE",
     "writes a preference: int, float or string as VALUE reads (before the first frame: before the scene loads)",
     false},
    {ScriptOp::SavePrefs, "save prefs", "the store's explicit save; prints \"FILE:LINE: prefs saved\" once it is written",
     false},
    {ScriptOp::Scene, "scene NAME", "the first scene to load (only before the first frame)", false},
    {ScriptOp::Call, "call PATH COMPONENT METHOD [ARG]", "calls a scene-callable method of a component", false},
    {ScriptOp::Dump, "dump PATH", "prints the object and its children as scene-file JSON", false},
    {ScriptOp::Screenshot, "screenshot FILE", "writes the current frame to a PNG (needs the window)", true},
    {ScriptOp::Quit, "quit", "ends the script here", true},
};

struct ScriptCommand {
    int line = 0;
    ScriptOp op = ScriptOp::Quit;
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

    // The exit codes of a scripted run.
    static constexpr int kPassed = 0;   // every command ran and every expectation held
    static constexpr int kFailed = 1;   // an expectation or a command failed
    static constexpr int kStopped = 4;  // SIGINT or SIGTERM stopped the script before its end

    // Runs the rest; returns one of the exit codes above.
    int run(World& world, double dt, const std::function<void(const std::string&)>& screenshot);
    // A quit signal ended the run inside a frame of the current command (the window's frame
    // ends that way): says in one line how far the script got; returns kStopped.
    int stoppedBySignal();

    // Every command with what it does, one per line (--help).
    static std::string commandHelp();

    // The longest wait a script may ask for, in seconds.
    static constexpr double kMaxWait = 3600;

    static std::vector<std::string> splitWords(const std::string& line, std::string& error);

private:
    bool fail(const ScriptCommand& c, const std::string& message);
    bool expect(World& world, const ScriptCommand& c);
    bool expectField(const ScriptCommand& c, const GameObject& g);
    // Runs count frames, stopping early when the game was told to quit; false when it stopped early.
    bool runFrames(World& world, int count, double dt);
    bool step(World& world, const ScriptCommand& c, double dt,
              const std::function<void(const std::string&)>& screenshot);

    std::string file_ = "script";
    std::vector<ScriptCommand> commands_;
    std::vector<ScriptCommand> preFrame_;
    std::string sceneOverride_;
    size_t current_ = 0;     // the command that runs (commands_.size() once the last one has run)
    bool cutShort_ = false;  // the current command's frames were stopped by a quit signal
};
