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
    bool found = false;
    std::string kind;  // int, float or string
    std::string value;
};

PrefText readPref(const std::string& key) {
    PrefText p;
    if (!PlayerPrefs::HasKey(key)) return p;
    p.found = true;
    const std::string marker = "\x01\x02";
    std::string s = PlayerPrefs::GetString(key, marker);
    if (s != marker) {
        p.kind = "string";
        p.value = s;
        return p;
    }
    int a = PlayerPrefs::GetInt(key, INT_MIN), b = PlayerPrefs::GetInt(key, INT_MAX);
    if (a == b) {
        p.kind = "int";
        p.value = std::to_string(a);
        return p;
    }
    p.kind = "float";
    p.value = fmt::format("{}", PlayerPrefs::GetFloat(key, 0.0f));
    return p;
}

// The whole word must be the number.
template <class T> bool wholeNumber(const std::string& s, T& out) {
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
    if (wholeNumber(v, f) && std::isfinite(f)) {
        PlayerPrefs::SetFloat(key, f);
        return;
    }
    PlayerPrefs::SetString(key, v);
}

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

bool ScriptDriver::parse(const std::string& text, std::string& error) {
    static const std::vector<std::pair<std::string, std::pair<size_t, size_t>>> arity = {
        {"frames", {2, 2}}, {"wait", {2, 2}},   {"click", {2, 2}},  {"press", {2, 3}},
        {"release", {2, 3}}, {"key", {3, 3}},   {"expect", {3, 5}}, {"set", {4, 4}},
        {"call", {4, 5}},   {"dump", {2, 2}},   {"scene", {2, 2}},  {"screenshot", {2, 2}},
        {"quit", {1, 1}},   {"save", {2, 2}},
    };
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool framesSeen = false;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string err;
        ScriptCommand c{n, splitWords(line, err), line};
        auto bad = [&](const std::string& why) {
            error = fmt::format("{}:{}: {}: {}", file_, n, why, line);
            return false;
        };
        if (!err.empty()) return bad(err);
        auto it = std::find_if(arity.begin(), arity.end(), [&](auto& a) { return a.first == c.args[0]; });
        if (it == arity.end()) return bad("unknown command");
        if (c.args.size() < it->second.first || c.args.size() > it->second.second) return bad("wrong number of words");
        const std::string& cmd = c.args[0];
        if (cmd == "set" && c.args[1] != "pref") return bad("only 'set pref KEY VALUE' is known");
        static const std::vector<std::string> expectKinds = {"active", "text", "pref", "log", "playing", "clip", "interactable",
                                                            "field"};
        if (cmd == "expect" && std::find(expectKinds.begin(), expectKinds.end(), c.args[1]) == expectKinds.end())
            return bad("expect active|text|pref|log|playing|clip|interactable|field");
        if (cmd == "expect" && c.args[1] == "field" && (c.args.size() != 5 || c.args[3].find('.') == std::string::npos))
            return bad("expect field PATH COMPONENT.FIELD VALUE");
        if (cmd == "expect" && c.args[1] == "log" && c.args.size() != 3) return bad("expect log \"SUBSTRING\"");
        if (cmd == "expect" && c.args[1] != "log" && c.args[1] != "field" && c.args.size() != 4)
            return bad("wrong number of words");
        if (cmd == "key" && c.args[2] != "down" && c.args[2] != "up") return bad("key KEY down|up");
        if (cmd == "key" && keyCodeFromName(c.args[1]) == KeyCode::None) return bad("unknown key");
        if (cmd == "save" && c.args[1] != "prefs") return bad("only 'save prefs' is known");
        if (cmd == "frames") {
            int count = 0;
            if (!wholeNumber(c.args[1], count) || count < 0) return bad("frames needs a whole number, 0 or more");
            c.number = count;
        }
        if (cmd == "wait") {
            double seconds = 0;
            if (!wholeNumber(c.args[1], seconds) || !(seconds >= 0 && seconds <= kMaxWait))
                return bad("wait needs a number of seconds from 0 to 3600");
            c.number = seconds;
        }
        if ((cmd == "press" || cmd == "release") && c.args.size() > 2) {
            int pointer = 0;
            if (!wholeNumber(c.args[2], pointer) || pointer < 0 || pointer > 9)
                return bad("the pointer ID is a whole number from 0 to 9");
            c.number = pointer;
        }
        if (cmd == "scene") {
            if (framesSeen) return bad("must come before the first frame");
            sceneOverride_ = c.args[1];
            continue;
        }
        if (cmd == "set" && !framesSeen) {
            preFrame_.push_back(c);
            continue;
        }
        if (cmd != "expect" && cmd != "dump" && cmd != "call" && cmd != "set" && cmd != "save") framesSeen = true;
        commands_.push_back(c);
    }
    return true;
}

void ScriptDriver::applyPreFrameCommands(World&) {
    for (const auto& c : preFrame_) setPref(c.args[2], c.args[3]);
}

void ScriptDriver::runFrames(World& world, int count, double dt) {
    for (int i = 0; i < count && !QuitSignals::requested(); ++i) world.frame(dt);
}

bool ScriptDriver::fail(const ScriptCommand& c, const std::string& message) {
    std::fprintf(stderr, "%s:%d: FAILED: %s\n    %s\n", file_.c_str(), c.line, c.text.c_str(), message.c_str());
    return false;
}

// expect field PATH COMPONENT.FIELD VALUE: a registered field of a component, numbers compared
// as numbers and anything else as its scene-file JSON text.
bool ScriptDriver::expectField(const ScriptCommand& c, const GameObject& g) {
    const std::string& name = c.args[3];  // COMPONENT.FIELD
    const std::string type = name.substr(0, name.find('.')), field = name.substr(name.find('.') + 1);
    for (auto& comp : g.components()) {
        const TypeInfo* info = comp->typeInfo();
        if (!info || !info->isA(type)) continue;
        for (auto* f : info->allFields()) {
            if (f->name != field) continue;
            const auto value = f->write(comp.get());
            const std::string found = value.is_string() ? value.get<std::string>() : value.dump();
            const bool same = value.is_number() ? sameNumber(c.args[4], found) : found == c.args[4];
            return same || fail(c, "expected " + c.args[4] + ", found " + found);
        }
        return fail(c, type + " has no field " + field);
    }
    return fail(c, c.args[2] + " has no " + type);
}

bool ScriptDriver::step(World& world, const ScriptCommand& c, double dt,
                        const std::function<void(const std::string&)>& screenshot, bool& quit) {
    const auto& a = c.args;
    const std::string& cmd = a[0];
    auto object = [&](const std::string& path) { return world.findByPath(path); };
    if (cmd == "frames") {
        runFrames(world, static_cast<int>(c.number), dt);
        return true;
    }
    if (cmd == "wait") {
        runFrames(world, static_cast<int>(std::ceil(c.number / dt - 1e-9)), dt);
        return true;
    }
    if (cmd == "set") {
        setPref(a[2], a[3]);
        return true;
    }
    if (cmd == "save") {
        PlayerPrefs::Save();
        std::printf("%s:%d: prefs saved\n", file_.c_str(), c.line);
        std::fflush(stdout);
        return true;
    }
    if (cmd == "click" || cmd == "press" || cmd == "release") {
        GameObject* g = object(a[1]);
        if (!g) return fail(c, "no object at " + a[1]);
        auto* ui = world.system<UiSystem>();
        if (!ui) return fail(c, "no UI system");
        const int pointer = static_cast<int>(c.number);
        bool ok = cmd == "click" ? ui->click(*g) : cmd == "press" ? ui->pointerDown(*g, pointer) : ui->pointerUp(*g, pointer);
        if (!ok) return fail(c, a[1] + " cannot take it: " + UiSystem::whyNotClickable(*g));
        runFrames(world, 1, dt);
        return true;
    }
    if (cmd == "key") {
        auto* input = world.system<InputSystem>();
        if (!input) return fail(c, "no input system");
        input->setKey(keyCodeFromName(a[1]), a[2] == "down");
        return true;
    }
    if (cmd == "expect") {
        const std::string& what = a[1];
        if (what == "log") {
            if (!world.log().contains(a[2])) return fail(c, "no log line contains \"" + a[2] + "\"");
            return true;
        }
        if (what == "pref") {
            PrefText p = readPref(a[2]);
            if (!p.found) return fail(c, "expected " + a[3] + ", found no key " + a[2]);
            bool same = p.kind == "string" ? p.value == a[3] : sameNumber(a[3], p.value);
            if (!same) return fail(c, "expected " + a[3] + ", found " + p.value + " (" + p.kind + ")");
            return true;
        }
        GameObject* g = object(a[2]);
        if (!g && what == "active" && a[3] == "false") return true;
        if (g && what == "field") return expectField(c, *g);  // gone counts as not shown
        if (!g) return fail(c, "no object at " + a[2]);
        if (what == "playing") {
            AudioSource* src = g->getComponent<AudioSource>();
            if (!src) return fail(c, a[2] + " has no AudioSource");
            bool want = a[3] == "true";
            std::string clipName = src->clip ? src->clip->name : std::string("no clip");
            if (src->isPlaying() != want)
                return fail(c, std::string("expected playing ") + a[3] + ", found " +
                                   (src->isPlaying() ? "true" : "false") + " (clip " + clipName + ")");
            return true;
        }
        if (what == "clip") {
            AudioSource* src = g->getComponent<AudioSource>();
            if (!src) return fail(c, a[2] + " has no AudioSource");
            std::string clipName = src->clip ? src->clip->name : std::string("");
            if (clipName != a[3]) return fail(c, "expected clip " + a[3] + ", found \"" + clipName + "\"");
            return true;
        }
        if (what == "interactable") {
            Selectable* sel = g->getComponent<Selectable>();
            if (!sel) return fail(c, a[2] + " is not a control");
            bool want = a[3] == "true";
            if (sel->isInteractable() != want)
                return fail(c, std::string("expected interactable ") + a[3] + ", found " +
                                   (sel->isInteractable() ? "true" : "false"));
            return true;
        }
        if (what == "active") {
            bool want = a[3] == "true";
            if (g->activeInHierarchy() != want)
                return fail(c, std::string("expected ") + a[3] + ", found " + (g->activeInHierarchy() ? "true" : "false") +
                                   " (own flag " + (g->activeSelf() ? "true" : "false") + ")");
            return true;
        }
        Text* t = g->getComponent<Text>();
        if (!t) return fail(c, a[2] + " has no Text");
        if (t->text != a[3]) return fail(c, "expected \"" + a[3] + "\", found \"" + t->text + "\"");
        return true;
    }
    if (cmd == "call") {
        GameObject* g = object(a[1]);
        if (!g) return fail(c, "no object at " + a[1]);
        Component* target = nullptr;
        for (auto& comp : g->components())
            if (comp->typeInfo() && comp->typeInfo()->isA(a[2])) target = comp.get();
        if (!target) return fail(c, a[1] + " has no " + a[2]);
        const MethodInfo* m = target->typeInfo()->method(a[3]);
        if (!m) return fail(c, a[2] + " has no scene-callable method " + a[3]);
        MethodArg arg;
        if (m->argKind != MethodArg::Kind::None) {
            if (a.size() < 5) return fail(c, a[3] + " takes an argument");
            try {
                arg = MethodArg::parse(a[4], m->argKind);
            } catch (const std::exception& e) {
                return fail(c, e.what());
            }
        }
        world.invoke(target, a[3].c_str(), [&] { m->call(*target, arg); });
        return true;
    }
    if (cmd == "dump") {
        GameObject* g = object(a[1]);
        if (!g) return fail(c, "no object at " + a[1]);
        std::printf("%s\n", SceneBuilder::dumpObject(*g, true).dump(2).c_str());
        return true;
    }
    if (cmd == "screenshot") {
        if (screenshot) screenshot(a[1]);
        return true;
    }
    if (cmd == "quit") {
        quit = true;
        return true;
    }
    return fail(c, "unknown command");
}

int ScriptDriver::run(World& world, double dt, const std::function<void(const std::string&)>& screenshot) {
    bool quit = false;
    for (const auto& c : commands_) {
        if (QuitSignals::requested()) {
            stoppedBySignal_ = true;
            std::printf("%s:%d: stopped by a quit signal before this line\n", file_.c_str(), c.line);
            return 0;
        }
        if (!step(world, c, dt, screenshot, quit)) return 1;
        if (quit) break;
    }
    if (QuitSignals::requested()) {
        stoppedBySignal_ = true;
        std::printf("%s: stopped by a quit signal in its last line\n", file_.c_str());
        return 0;
    }
    std::printf("%s: all %zu commands passed\n", file_.c_str(), commands_.size());
    return 0;
}
