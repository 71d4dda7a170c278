/*
 * Turns a text script into checked commands and plays them against a live World. Each line is
 * split into words and matched to a kScriptCommands row, whose usage string doubles as its
 * grammar, so a malformed line is refused before the run starts. The scene name and the
 * preferences set ahead of play are kept apart, for the caller to apply first; the rest runs in
 * order up to the first failure. The position in the command list and the cut-short flag are
 * shared state, by which a quit signal is told from a failed check.
 */
#include "engine/app/ScriptDriver.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/QuitSignals.h"
#include "engine/core/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace {
struct PrefText {
    PrefType type = PrefType::None;
    std::string value;
};

// The stored value of a key as text, with the type the store holds it as.
PrefText readPref(const std::string& key) {
    PrefText p{PlayerPrefs::TypeOf(key), {}};
    switch (p.type) {
        case PrefType::Int: p.value = std::to_string(PlayerPrefs::GetInt(key)); break;
        // fmt writes the shortest text that reads back as the same float, such as 0.1, where
        // std::to_string would give 0.100000.
        case PrefType::Float: p.value = fmt::format("{}", PlayerPrefs::GetFloat(key)); break;
        case PrefType::String: p.value = PlayerPrefs::GetString(key); break;
        case PrefType::None: break;
    }
    return p;
}

// The whole word must be the number.
template <class T> bool wholeNumber(const std::string& s, T& out) {
    // from_chars reports overflow and takes no leading blank or plus sign; the end check refuses a
    // tail. As an int, 12 passes while 12x, 1.5 and +3 do not.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

void setPref(const std::string& key, const std::string& v) {
    int i = 0;
    if (wholeNumber(v, i)) {
        PlayerPrefs::SetInt(key, i);
        return;
    }
    float f = 0;
    // from_chars also reads inf and nan as floats; those words are kept as strings.
    if (wholeNumber(v, f) && std::isfinite(f)) {
        PlayerPrefs::SetFloat(key, f);
        return;
    }
    PlayerPrefs::SetString(key, v);
}

// The tolerance is 0.0001, scaled up for expected values beyond 1 in size: 0.5 matches 0.50005,
// and 2000 matches anything within 0.2. stod throws on text that is no number, which counts as not
// equal.
bool sameNumber(const std::string& expected, const std::string& found) {
    try {
        size_t used = 0;
        double e = std::stod(expected, &used);
        if (used != expected.size()) return false;
        double f = std::stod(found);
        return std::fabs(e - f) <= 1e-4 * std::max(1.0, std::fabs(e));
    } catch (...) {
        return false;
    }
}
}  // namespace

// A word that begins with a quote runs to the closing quote and may hold blanks. An unclosed quote
// sets error but the words are still returned, so the caller has to test error, which is not
// cleared here.
std::vector<std::string> ScriptDriver::splitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Inside quotes a backslash takes the next character as it stands: \" gives a
                // quote, and \n gives the letter n.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    w += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w += line[i++];
            }
            if (!closed) error = "unclosed quote";
            words.push_back(w);
        } else {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

bool ScriptDriver::load(const std::string& path, std::string& error) {
    std::error_code ec;
    // On Linux a folder can be opened as an ifstream and would read as an empty script. The
    // error_code overload keeps the test from throwing; a missing path is reported by the open
    // below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "the script " + path + " is a folder, not a file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot open script " + path;
        return false;
    }
    file_ = path;
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

namespace {
// The views point into the usage text and live only as long as it does. Words are parted by single
// blanks; two in a row would give an empty word.
std::vector<std::string_view> usageWords(std::string_view usage) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < usage.size()) {
        const size_t end = std::min(usage.find(' ', i), usage.size());
        words.push_back(usage.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// The command's own words: the lower-case words before its first placeholder.
size_t fixedWords(const std::vector<std::string_view>& usage) {
    // Gives 2 for "expect active PATH true|false" and 1 for "click PATH". Capitals, brackets,
    // quotes and bars end the count, so a new command's own words must be plain a to z.
    size_t n = 0;
    while (n < usage.size() &&
           std::all_of(usage[n].begin(), usage[n].end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
        ++n;
    return n;
}

bool optionalWord(std::string_view w) { return !w.empty() && w.front() == '['; }

// The table row whose own words begin the line; else why none does.
const ScriptCommandInfo* findCommand(const std::vector<std::string>& args, std::string& why) {
    std::vector<const ScriptCommandInfo*> sameFirst;
    for (const auto& info : kScriptCommands) {
        const auto usage = usageWords(info.usage);
        if (usage[0] != args[0]) continue;
        sameFirst.push_back(&info);
        const size_t fixed = fixedWords(usage);
        bool same = args.size() >= fixed;
        for (size_t i = 1; same && i < fixed; ++i) same = usage[i] == args[i];
        if (same) return &info;
    }
    // The message narrows with what matched: "set volume 1" names the one usage that starts with
    // set, while an unknown word after expect lists the second words that would do.
    if (sameFirst.empty()) {
        why = "unknown command";
    } else if (sameFirst.size() == 1) {
        why = fmt::format("only '{}' is known", sameFirst[0]->usage);
    } else {
        why = args[0] + " ";
        for (size_t i = 0; i < sameFirst.size(); ++i)
            why += (i ? "|" : "") + std::string(usageWords(sameFirst[i]->usage)[1]);
    }
    return nullptr;
}

// The words after the command's own, as its usage shows them.
std::string checkWords(const ScriptCommandInfo& info, const std::vector<std::string>& args) {
    const auto usage = usageWords(info.usage);
    // Words in brackets may be missing: "press PATH [ID]" takes 2 or 3 words. The upper bound also
    // keeps usage[i] in range below.
    const size_t needed = static_cast<size_t>(std::count_if(usage.begin(), usage.end(),
                                                            [](std::string_view w) { return !optionalWord(w); }));
    if (args.size() < needed || args.size() > usage.size()) return fmt::format("wrong number of words: {}", info.usage);
    for (size_t i = fixedWords(usage); i < args.size(); ++i) {
        const std::string_view w = usage[i];
        if (w.find('|') != std::string_view::npos) {
            // The word is split at the first bar only, so a usage with three choices would need
            // more code here.
            const size_t bar = w.find('|');
            if (args[i] != w.substr(0, bar) && args[i] != w.substr(bar + 1)) return std::string(info.usage);
        }
        if (w.find('.') != std::string_view::npos && args[i].find('.') == std::string::npos)
            return std::string(info.usage);
    }
    return {};
}
}  // namespace

std::string ScriptDriver::commandHelp() {
    size_t width = 0;
    for (const auto& info : kScriptCommands) width = std::max(width, info.usage.size());
    std::string out;
    for (const auto& info : kScriptCommands)
        out += fmt::format("  {:<{}}  {}\n", info.usage, width, info.what);
    return out;
}

// Stops at the first bad line, with file, line number, reason and text in error. The lines before
// it are stored by then, and nothing from an earlier call is cleared.
bool ScriptDriver::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool framesSeen = false;
    while (std::getline(in, line)) {
        ++n;
        // getline leaves the carriage return of Windows line ends, which would otherwise stick to
        // the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string err;
        ScriptCommand c{n, ScriptOp::Quit, splitWords(line, err), line};
        auto bad = [&](const std::string& why) {
            error = fmt::format("{}:{}: {}: {}", file_, n, why, line);
            return false;
        };
        if (!err.empty()) return bad(err);
        const ScriptCommandInfo* info = findCommand(c.args, err);
        if (!info) return bad(err);
        if (const std::string why = checkWords(*info, c.args); !why.empty()) return bad(why);
        c.op = info->op;
        switch (c.op) {
            case ScriptOp::Key:
                if (keyCodeFromName(c.args[1]) == KeyCode::None) return bad("unknown key");
                break;
            case ScriptOp::Frames: {
                int count = 0;
                if (!wholeNumber(c.args[1], count) || count < 0) return bad("frames needs a whole number, 0 or more");
                c.number = count;
                break;
            }
            case ScriptOp::Wait: {
                double seconds = 0;
                // The range is tested in negated form so that nan, which from_chars accepts, is
                // refused too.
                if (!wholeNumber(c.args[1], seconds) || !(seconds >= 0 && seconds <= kMaxWait))
                    return bad("wait needs a number of seconds from 0 to 3600");
                c.number = seconds;
                break;
            }
            case ScriptOp::Press:
            case ScriptOp::Release: {
                int pointer = 0;
                if (c.args.size() > 2 && (!wholeNumber(c.args[2], pointer) || pointer < 0 || pointer > 9))
                    return bad("the pointer ID is a whole number from 0 to 9");
                c.number = pointer;
                break;
            }
            case ScriptOp::Scene:
                if (framesSeen) return bad("must come before the first frame");
                // The scene has to be known before the run, so the line is not stored as a
                // command. With several scene lines the last one holds.
                sceneOverride_ = c.args[1];
                continue;
            case ScriptOp::SetPref:
                // Until a play command has been seen, the write goes to the list applied before
                // the run, so it also takes effect ahead of an expect or call written above it.
                if (!framesSeen) {
                    preFrame_.push_back(c);
                    continue;
                }
                break;
            default: break;
        }
        framesSeen = framesSeen || info->startsPlay;
        commands_.push_back(c);
    }
    return true;
}

// Writes in script order, so a key set twice ends with the later value. These commands are not in
// commands_, so run neither repeats nor counts them.
void ScriptDriver::applyPreFrameCommands(World&) {
    for (const auto& c : preFrame_) setPref(c.args[2], c.args[3]);
}

// A signal that comes during a frame is seen before the next one starts. cutShort_ tells run that
// this false is not a failure.
bool ScriptDriver::runFrames(World& world, int count, double dt) {
    for (int i = 0; i < count; ++i) {
        if (QuitSignals::requested()) {
            cutShort_ = true;
            return false;
        }
        world.frame(dt);
    }
    return true;
}

bool ScriptDriver::fail(const ScriptCommand& c, const std::string& message) {
    std::fprintf(stderr, "%s:%d: FAILED: %s\n    %s\n", file_.c_str(), c.line, c.text.c_str(), message.c_str());
    return false;
}

// expect field PATH COMPONENT.FIELD VALUE: a registered field of a component, numbers compared
// as numbers and anything else as its scene-file JSON text.
bool ScriptDriver::expectField(const ScriptCommand& c, const GameObject& g) {
    const std::string& name = c.args[3];  // COMPONENT.FIELD
    // The split is at the first dot, so A.b.c means the field b.c of A. checkWords has made sure
    // that there is a dot.
    const std::string type = name.substr(0, name.find('.')), field = name.substr(name.find('.') + 1);
    for (auto& comp : g.components()) {
        const TypeInfo* info = comp->typeInfo();
        if (!info || !info->isA(type)) continue;
        for (auto* f : info->allFields()) {
            if (f->name != field) continue;
            const auto value = f->write(comp.get());
            // dump would put quotes round a string, so strings are taken bare: text is expected as
            // Go, not "Go", and a flag as true.
            const std::string found = value.is_string() ? value.get<std::string>() : value.dump();
            const bool same = value.is_number() ? sameNumber(c.args[4], found) : found == c.args[4];
            return same || fail(c, "expected " + c.args[4] + ", found " + found);
        }
        return fail(c, type + " has no field " + field);
    }
    return fail(c, c.args[2] + " has no " + type);
}

// Returns false when the command failed or its frames were cut short. Click, press and release act
// first and then run one frame, so that the game can respond; key and call leave that to a later
// command that runs frames.
bool ScriptDriver::step(World& world, const ScriptCommand& c, double dt,
                        const std::function<void(const std::string&)>& screenshot) {
    const auto& a = c.args;
    auto object = [&](const std::string& path) { return world.findByPath(path); };
    switch (c.op) {
        case ScriptOp::Frames: return runFrames(world, static_cast<int>(c.number), dt);
        // Rounds up to whole frames: 1 second at a dt of 0.3 runs 4. Taking off 1e-9 keeps a
        // quotient that lands a hair above a whole number, such as 30.000000000000004, from
        // costing an extra frame.
        case ScriptOp::Wait: return runFrames(world, static_cast<int>(std::ceil(c.number / dt - 1e-9)), dt);
        case ScriptOp::SetPref: setPref(a[2], a[3]); return true;
        case ScriptOp::SavePrefs:
            PlayerPrefs::Save();
            std::printf("%s:%d: prefs saved\n", file_.c_str(), c.line);
            // Output to a pipe is buffered; the flush lets a waiting reader see the line at once.
            std::fflush(stdout);
            return true;
        case ScriptOp::Click:
        case ScriptOp::Press:
        case ScriptOp::Release: {
            GameObject* g = object(a[1]);
            if (!g) return fail(c, "no object at " + a[1]);
            auto* ui = world.system<UiSystem>();
            if (!ui) return fail(c, "no UI system");
            const int pointer = static_cast<int>(c.number);
            const bool ok = c.op == ScriptOp::Click ? ui->click(*g)
                            : c.op == ScriptOp::Press ? ui->pointerDown(*g, pointer)
                                                      : ui->pointerUp(*g, pointer);
            if (!ok) return fail(c, a[1] + " cannot take it: " + UiSystem::whyNotClickable(*g));
            return runFrames(world, 1, dt);
        }
        case ScriptOp::Key: {
            auto* input = world.system<InputSystem>();
            if (!input) return fail(c, "no input system");
            input->setKey(keyCodeFromName(a[1]), a[2] == "down");
            return true;
        }
        case ScriptOp::Call: {
            GameObject* g = object(a[1]);
            if (!g) return fail(c, "no object at " + a[1]);
            Component* target = nullptr;
            for (auto& comp : g->components())
                if (comp->typeInfo() && comp->typeInfo()->isA(a[2])) target = comp.get();
            if (!target) return fail(c, a[1] + " has no " + a[2]);
            const MethodInfo* m = target->typeInfo()->method(a[3]);
            if (!m) return fail(c, a[2] + " has no scene-callable method " + a[3]);
            MethodArg arg;
            // Whether ARG is needed depends on the method found at run time, so parse cannot check
            // it and a missing one fails here.
            if (m->argKind != MethodArg::Kind::None) {
                if (a.size() < 5) return fail(c, a[3] + " takes an argument");
                try {
                    arg = MethodArg::parse(a[4], m->argKind);
                } catch (const std::exception& e) {
                    return fail(c, e.what());
                }
            }
            // The lambda borrows m, target and arg from this scope, so it has to run before invoke
            // returns.
            world.invoke(target, a[3].c_str(), [&] { m->call(*target, arg); });
            return true;
        }
        case ScriptOp::Dump: {
            GameObject* g = object(a[1]);
            if (!g) return fail(c, "no object at " + a[1]);
            std::printf("%s\n", SceneBuilder::dumpObject(*g, true).dump(2).c_str());
            return true;
        }
        case ScriptOp::Screenshot:
            if (screenshot) screenshot(a[1]);
            return true;
        // run acts on quit after this returns; scene does not reach commands_, because parse keeps
        // its name instead.
        case ScriptOp::Quit:
        case ScriptOp::Scene: return true;
        default: return expect(world, c);
    }
}

bool ScriptDriver::expect(World& world, const ScriptCommand& c) {
    const auto& a = c.args;
    // The log and the preferences are dealt with before the object lookup, since a[2] is no object
    // path for them.
    if (c.op == ScriptOp::ExpectLog) {
        if (!world.log().contains(a[2])) return fail(c, "no log line contains \"" + a[2] + "\"");
        return true;
    }
    if (c.op == ScriptOp::ExpectPref) {
        const PrefText p = readPref(a[2]);
        if (p.type == PrefType::None) return fail(c, "expected " + a[3] + ", found no key " + a[2]);
        // A stored string must match letter for letter, so 1.0 does not match the string 1, but it
        // does match the int 1.
        const bool same = p.type == PrefType::String ? p.value == a[3] : sameNumber(a[3], p.value);
        if (!same) return fail(c, "expected " + a[3] + ", found " + p.value + " (" + prefTypeName(p.type) + ")");
        return true;
    }
    GameObject* g = world.findByPath(a[2]);
    // A missing object counts as not shown.
    if (!g && c.op == ScriptOp::ExpectActive && a[3] == "false") return true;
    if (!g) return fail(c, "no object at " + a[2]);
    // Flags are compared as text, which works because checkWords lets only true or false through.
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    switch (c.op) {
        case ScriptOp::ExpectField: return expectField(c, *g);
        case ScriptOp::ExpectPlaying: {
            AudioSource* src = g->getComponent<AudioSource>();
            if (!src) return fail(c, a[2] + " has no AudioSource");
            const std::string clipName = src->clip ? src->clip->name : std::string("no clip");
            if (flag(src->isPlaying()) != a[3])
                return fail(c, "expected playing " + a[3] + ", found " + flag(src->isPlaying()) + " (clip " + clipName + ")");
            return true;
        }
        case ScriptOp::ExpectClip: {
            AudioSource* src = g->getComponent<AudioSource>();
            if (!src) return fail(c, a[2] + " has no AudioSource");
            const std::string clipName = src->clip ? src->clip->name : std::string("");
            if (clipName != a[3]) return fail(c, "expected clip " + a[3] + ", found \"" + clipName + "\"");
            return true;
        }
        case ScriptOp::ExpectInteractable: {
            Selectable* sel = g->getComponent<Selectable>();
            if (!sel) return fail(c, a[2] + " is not a control");
            if (flag(sel->isInteractable()) != a[3])
                return fail(c, "expected interactable " + a[3] + ", found " + flag(sel->isInteractable()));
            return true;
        }
        case ScriptOp::ExpectActive:
            // The message adds the object's own flag, to show whether the object itself or a
            // parent hides it.
            if (flag(g->activeInHierarchy()) != a[3])
                return fail(c, "expected " + a[3] + ", found " + flag(g->activeInHierarchy()) + " (own flag " +
                                   flag(g->activeSelf()) + ")");
            return true;
        // ExpectText lands here, and so would a new op that has no case in step or in this switch.
        default: {
            Text* t = g->getComponent<Text>();
            if (!t) return fail(c, a[2] + " has no Text");
            if (t->text != a[3]) return fail(c, "expected \"" + a[3] + "\", found \"" + t->text + "\"");
            return true;
        }
    }
}

// Counts from current_, the first command that did not finish: with 10 commands and current_ at 7,
// 3 are reported, and the expect lines among them as unchecked. If the last command had finished,
// the run counts as passed.
int ScriptDriver::stoppedBySignal() {
    if (current_ >= commands_.size()) return kPassed;
    size_t unchecked = 0;
    for (size_t i = current_; i < commands_.size(); ++i)
        if (commands_[i].args[0] == "expect") ++unchecked;
    std::fprintf(stderr,
                 "%s:%d: NOT FINISHED: a quit signal stopped the script in this line; %zu of its %zu commands did not "
                 "run to their end, %zu %s unchecked\n",
                 file_.c_str(), commands_[current_].line, commands_.size() - current_, commands_.size(), unchecked,
                 unchecked == 1 ? "expectation" : "expectations");
    return kStopped;
}

int ScriptDriver::run(World& world, double dt, const std::function<void(const std::string&)>& screenshot) {
    // current_ is a member and not a local, so stoppedBySignal can still read the position when an
    // exception leaves a frame.
    for (current_ = 0; current_ < commands_.size(); ++current_) {
        const ScriptCommand& c = commands_[current_];
        cutShort_ = false;
        const bool ran = step(world, c, dt, screenshot);
        // Tested before ran, because frames cut short also make step return false and would pass
        // for a failure.
        if (cutShort_) return stoppedBySignal();
        if (!ran) return kFailed;
        // A command whose frames all ran is done, even when the signal came in its last frame.
        if (QuitSignals::requested() && current_ + 1 < commands_.size()) {
            // Moves past the finished command, so the report names the next line.
            ++current_;
            return stoppedBySignal();
        }
        if (c.op == ScriptOp::Quit) {
            // current_ counts from 0, so here it equals the number of stored commands before quit.
            std::printf("%s:%d: quit; the %zu commands before it passed\n", file_.c_str(), c.line, current_);
            return kPassed;
        }
    }
    std::printf("%s: all %zu commands passed\n", file_.c_str(), commands_.size());
    return kPassed;
}
