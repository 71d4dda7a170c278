/*
 * Plays out Sounder's work in a scene with one AudioSource child per sound: music, engine starts,
 * effects, the two sound switches and the ways to stop. The switches live in GameManager as
 * bgSound and efSound, are loaded from the prefs at the start and are written back on each flip
 * without a save. Music and engine starts obey the music switch inside Sounder, while effects are
 * gated by PlayEffect or by the caller. SoundWorld supplies silent clips, so the tests judge play
 * state, clip name, volume and position instead of sound. Prefs must be set before launch, but the
 * GameManager fields can be changed after it.
 */
#include "Code/services/sound/Sounder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Code/game/GameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// PlayBgm and PlayEngineStart both log this line, for an index outside the clips and also for a
// clip that has no volume entry.
constexpr const char* kBadIndex = "BGM 인덱스가 유효하지 않습니다.";

json RefTo(const std::string& path) { return json{{"ref", path}}; }

// playOnAwake is off, so a source found playing was started by the code or by the test, never by
// loading the scene.
json Source(const std::string& name, const std::string& clip, bool loop) {
    return json{{"name", name},
                {"components", json::array({json{{"type", "AudioSource"}, {"clip", clip}, {"loop", loop},
                                                  {"playOnAwake", false}}})}};
}

// A switch button with its icon and its off mark (both shown before start).
json Switch(const std::string& name, int children = 2) {
    // With one child the button has an icon and no off mark.
    json kids = json::array({json{{"name", "Icon"}}});
    if (children > 1) kids.push_back(json{{"name", "Off"}});
    return json{{"name", name}, {"components", json::array({json{{"type", "Button"}}})}, {"children", kids}};
}

// Music clips 0..3 with three volumes (none for music 3); engine-start clips
// for cars 0..2 with two volumes (none for car 2).
json SounderFields() {
    // The volumes lie partly outside 0 to 1 on purpose: 1.5 and 2.0 must play at 1, and -0.2 at 0.
    // Source fields that are not listed, such as Hit, stay unset, and one test relies on that.
    return json{{"type", "Sounder"},
                {"bgmSource", RefTo("Sound/Bgm")},
                {"bgmClips", json::array({"test/bgm0", "test/bgm1", "test/bgm2", "test/bgm3"})},
                {"bgmVolumes", json::array({0.5, 1.5, -0.2})},
                {"engineStartSource", RefTo("Sound/CarStart")},
                {"engineStartClips", json::array({"test/car0", "test/car1", "test/car2"})},
                {"engineStartVolumes", json::array({0.8, 2.0})},
                {"EngineStart", RefTo("Sound/EngineStart")},
                {"Enging", RefTo("Sound/Enging")},
                {"Accel", RefTo("Sound/Accel")},
                {"Drive", RefTo("Sound/Drive")},
                {"Break", RefTo("Sound/Break")},
                {"Alert", RefTo("Sound/Alert")},
                {"efSoundButton", RefTo("Settings/Effects")},
                {"bgSoundButton", RefTo("Settings/Music")}};
}

// The sources are children of "Sound", which is how source() finds them. Bgm and CarStart already
// hold a clip, so a clip name alone does not prove that something was played.
json MainScene(const json& sounder = SounderFields()) {
    json sources = json::array({Source("Bgm", "test/bgm1", true), Source("CarStart", "test/car0", false),
                                Source("EngineStart", "test/ignition", false), Source("Enging", "test/loop", true),
                                Source("Accel", "test/loop", true), Source("Drive", "test/loop", true),
                                Source("Break", "test/loop", true), Source("Alert", "test/blip", false)});
    return json{{"objects",
                 json::array({json{{"name", "GM"},
                                   {"components", json::array({json{{"type", "GameManager"},
                                                                    {"sounder", RefTo("Sound")}}})}},
                              json{{"name", "Sound"}, {"components", json::array({sounder})}, {"children", sources}},
                              json{{"name", "Settings"},
                                   {"children", json::array({Switch("Effects"), Switch("Music"), Switch("Plain", 1)})}}})}};
}

// A world with a store held in memory, a locale and the test clips.
struct SoundWorld {
    TestWorld tw;
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");

    // Registers the clips before any scene is loaded, because the scenes name them by these
    // "test/..." keys.
    SoundWorld() {
        tw.world.addSystem<LocalizationSettings>("en-US", std::vector<Locale>{{"en", "English"}});
        for (std::string name : {"bgm0", "bgm1", "bgm2", "bgm3", "loop"})
            tw.assets.put("test/" + name, AudioClip::silence(name, 30));
        for (std::string name : {"car0", "car1", "car2", "ignition", "blip"})
            tw.assets.put("test/" + name, AudioClip::silence(name, 1));
    }

    // Loads the scene and runs the first frame, in which the starts run.
    Sounder& launch(const json& scene = MainScene()) {
        tw.loadInline("Main", scene.dump());
        tw.frames(1);
        return *tw.obj("Sound")->getComponent<Sounder>();
    }
    // Needs a scene with a GameManager, as the static Instance is dereferenced unchecked.
    GameManager& gm() { return *GameManager::Instance.get(); }
    AudioSource& source(const std::string& name) { return *tw.obj("Sound/" + name)->getComponent<AudioSource>(); }
    std::string clipOf(const std::string& name) {
        AudioSource& s = source(name);
        return s.clip ? s.clip->name : "";
    }
    bool shown(const std::string& path) { return tw.obj(path)->activeSelf(); }
    // Counts over the whole life of the world. Tests that have launched or played something first
    // take the count beforehand and compare the difference.
    size_t badIndexLines() { return tw.world.log().count(kBadIndex); }
};

// --- start-up ---

struct StartCase {
    const char* what;
    // An empty value means that the key is absent, and the switch then loads as 1.
    std::optional<int> storedBg, storedEf;
    int bgSound, efSound;
    bool musicOffShown, effectsOffShown, engineStartPlays;
};

// The engine start sound follows bgSound, not efSound: it still plays with effects saved off and
// stays silent with music saved off.
TEST(Sounder, StartLoadsBothSwitchesSetsTheOffMarksAndPlaysTheEngineStartUnderTheMusicSwitch) {
    const StartCase cases[] = {
        {"first launch", {}, {}, 1, 1, false, false, true},
        {"music saved off", 0, 1, 0, 1, true, false, false},
        {"effects saved off", 1, 0, 1, 0, false, true, true},
        {"both saved off", 0, 0, 0, 0, true, true, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        SoundWorld t;
        if (c.storedBg) t.prefs.SetInt("bgSound", *c.storedBg);
        if (c.storedEf) t.prefs.SetInt("efSound", *c.storedEf);
        t.tw.loadInline("Main", MainScene().dump());
        // Taken after loading and before the first frame, so only saves made by the start itself
        // would count.
        const int savesBeforeStart = t.prefs.saveCount();
        t.tw.frames(1);

        EXPECT_EQ(t.gm().bgSound, c.bgSound);
        EXPECT_EQ(t.gm().efSound, c.efSound);
        // The fallback -1 shows that the start writes the key even on a first launch, when nothing
        // was stored.
        EXPECT_EQ(t.prefs.GetInt("bgSound", -1), c.bgSound);
        EXPECT_EQ(t.prefs.GetInt("efSound", -1), c.efSound);
        EXPECT_EQ(t.prefs.saveCount(), savesBeforeStart) << "the switches are written, not saved";
        EXPECT_EQ(t.shown("Settings/Music/Off"), c.musicOffShown);
        EXPECT_EQ(t.shown("Settings/Effects/Off"), c.effectsOffShown);
        // Only the second child follows the switch; the icon stays visible in all four rows.
        EXPECT_TRUE(t.shown("Settings/Music/Icon") && t.shown("Settings/Effects/Icon"));
        EXPECT_EQ(t.source("EngineStart").isPlaying(), c.engineStartPlays);
    }
}

// --- music ---

struct BgmCase {
    const char* what;
    bool musicOn;
    int index;
    const char* clip;   // playing afterwards
    float volume;
    bool restarted;     // from the beginning, rather than going on
    size_t errorLines;
};

// The index is tested before the switch, so index 4 logs a line even with the music off, whereas
// index 2 is then refused silently. Music 3 has a clip but no volume: it logs one line and still
// plays, at 1. Index 2 takes -0.2 from the list and ends at volume 0, playing but mute.
TEST(Sounder, PlayBgmChecksTheIndexThenTheMusicSwitchAndRestartsTheClipAtItsClampedVolume) {
    const BgmCase cases[] = {
        {"another clip", true, 2, "bgm2", 0.0f, true, 0},
        {"the clip that plays", true, 1, "bgm1", 1.0f, true, 0},
        {"music 0", true, 0, "bgm0", 0.5f, true, 0},
        {"a clip without a volume entry", true, 3, "bgm3", 1.0f, true, 1},
        {"past the clips", true, 4, "bgm1", 1.0f, false, 1},
        {"below the clips", true, -1, "bgm1", 1.0f, false, 1},
        {"music off", false, 2, "bgm1", 1.0f, false, 0},
        {"music off, past the clips", false, 4, "bgm1", 1.0f, false, 1},
    };
    for (const BgmCase& c : cases) {
        SCOPED_TRACE(c.what);
        SoundWorld t;
        Sounder& s = t.launch();
        // Puts every row on the same footing: bgm1 has been running for 30 frames at volume 1 when
        // the call under test comes.
        s.PlayBgm(1);
        t.tw.frames(30);
        // Despite its name bgSoundOn is a toggle. The switch loaded as 1, so this call turns the
        // music off.
        if (!c.musicOn) s.bgSoundOn();
        // Counted after the preparation, so only lines from the call under test are compared.
        const size_t before = t.badIndexLines();

        s.PlayBgm(c.index);

        AudioSource& bgm = t.source("Bgm");
        EXPECT_EQ(t.clipOf("Bgm"), c.clip);
        EXPECT_TRUE(bgm.isPlaying());
        EXPECT_TRUE(bgm.loop);
        EXPECT_FLOAT_EQ(bgm.volume, c.volume);
        // The position tells the two outcomes apart: a restart puts it back near 0, while a
        // refused request leaves the 30 frames already played, more than 0.4. For "the clip that
        // plays" it is the only sign of a restart, since clip and volume stay the same.
        if (c.restarted) EXPECT_LT(bgm.time(), 0.01f);
        else EXPECT_GT(bgm.time(), 0.4f);
        EXPECT_EQ(t.badIndexLines() - before, c.errorLines);
    }
}

// The music switch stops nothing that plays: turned off, the lobby music keeps
// looping through the request for play music; turned on again, music returns
// only with the next request.
TEST(Sounder, MusicSwitchOffLeavesThePlayingMusicAndOnWaitsForTheNextRequest) {
    SoundWorld w;
    Sounder& s = w.launch();
    s.PlayBgm(1);
    // Flips from 1 to 0, so the request for music 2 below must be refused while bgm1 plays on.
    s.bgSoundOn();
    w.tw.frames(60);
    s.PlayBgm(2);
    EXPECT_EQ(w.clipOf("Bgm"), "bgm1");
    EXPECT_TRUE(w.source("Bgm").isPlaying());

    // Stopping first makes the next check meaningful: the flip back to on must not start anything
    // by itself.
    s.StopBgm();
    s.bgSoundOn();
    EXPECT_FALSE(w.source("Bgm").isPlaying());
    s.PlayBgm(2);
    EXPECT_EQ(w.clipOf("Bgm"), "bgm2");
    EXPECT_TRUE(w.source("Bgm").isPlaying());
}

// Member pointers let one loop body test both switches. The playing source is one that belongs to
// the switch, so a flip that stopped it would be noticed.
struct SwitchCase {
    const char* what;
    void (Sounder::*flip)();
    int GameManager::*field;
    const char* key;
    const char* offMark;
    const char* playing;  // a loop that must go on
};

TEST(Sounder, EachSwitchFlipsBetweenOffAndOnWritesItsKeyAndItsOffMarkAndStopsNothing) {
    const SwitchCase cases[] = {
        {"music", &Sounder::bgSoundOn, &GameManager::bgSound, "bgSound", "Settings/Music/Off", "Bgm"},
        {"effects", &Sounder::efSoundOn, &GameManager::efSound, "efSound", "Settings/Effects/Off", "Enging"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        SoundWorld t;
        Sounder& s = t.launch();
        t.source(c.playing).Play();
        const int saves = t.prefs.saveCount();
        // Both switches load as 1, so the first flip gives 0 and shows the off mark, and the
        // second gives 1 and hides it again.
        for (int expected : {0, 1}) {
            (s.*c.flip)();
            EXPECT_EQ(t.gm().*c.field, expected);
            EXPECT_EQ(t.prefs.GetInt(c.key, -1), expected);
            EXPECT_EQ(t.shown(c.offMark), expected == 0);
            EXPECT_TRUE(t.source(c.playing).isPlaying());
        }
        // The flip tests for 1 rather than for 0, so 7 counts as off and becomes 1.
        t.gm().*c.field = 7;  // any value but 1 flips to on
        (s.*c.flip)();
        EXPECT_EQ(t.gm().*c.field, 1);
        EXPECT_EQ(t.prefs.saveCount(), saves);
    }
}

// With no second child there is no off mark to set. The flip must still change bgSound and must
// not hide the icon in its place.
TEST(Sounder, AButtonWithoutASecondChildKeepsItsChildrenAsTheyAre) {
    json fields = SounderFields();
    fields["bgSoundButton"] = RefTo("Settings/Plain");
    SoundWorld w;
    Sounder& s = w.launch(MainScene(fields));
    s.bgSoundOn();
    EXPECT_EQ(w.gm().bgSound, 0);
    EXPECT_TRUE(w.shown("Settings/Plain/Icon"));
}

// --- engine start ---

struct EngineStartCase {
    const char* what;
    int bgSound, efSound, index;
    const char* clip;  // playing afterwards; "" for nothing
    float volume;
    size_t errorLines;
};

// Car 1 takes 2.0 from the list and plays at 1. Car 2 has a clip but no volume, so it logs one
// line and plays at 1, just like music without an entry. The effect switch is not consulted here,
// as the last row shows.
TEST(Sounder, PlayEngineStartPlaysTheCarsClipOnceUnderTheMusicSwitch) {
    const EngineStartCase cases[] = {
        {"car 0", 1, 1, 0, "car0", 0.8f, 0},
        {"volume above 1", 1, 1, 1, "car1", 1.0f, 0},
        {"a car without a volume entry", 1, 1, 2, "car2", 1.0f, 1},
        {"past the cars", 1, 1, 3, "", 0, 1},
        {"below the cars", 1, 1, -1, "", 0, 1},
        {"music off", 0, 1, 0, "", 0, 0},
        {"effects off (tested by the caller)", 1, 0, 0, "car0", 0.8f, 0},
    };
    for (const EngineStartCase& c : cases) {
        SCOPED_TRACE(c.what);
        SoundWorld t;
        Sounder& s = t.launch();
        // Written after launch and straight into the fields, so the test shows that the switch is
        // read at the moment of the call.
        t.gm().bgSound = c.bgSound;
        t.gm().efSound = c.efSound;
        const size_t before = t.badIndexLines();

        s.PlayEngineStart(c.index);

        AudioSource& src = t.source("CarStart");
        EXPECT_EQ(src.isPlaying(), *c.clip != '\0');
        // Clip and volume are compared only when something plays. After a refused call the source
        // still holds the car0 clip from the scene, which would say nothing.
        if (*c.clip) {
            EXPECT_EQ(t.clipOf("CarStart"), c.clip);
            EXPECT_FALSE(src.loop);
            EXPECT_FLOAT_EQ(src.volume, c.volume);
        }
        EXPECT_EQ(t.badIndexLines() - before, c.errorLines);
    }
}

// --- effects and stopping ---

// Effects are gated by their callers on the effect switch that start loaded;
// the oil alert is one of them.
TEST(Sounder, AnEffectCallerPlaysOnlyWhenTheLoadedEffectSwitchIsOn) {
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        SoundWorld t;
        // Has to precede launch, because the start copies this key into efSound, the field that
        // oilPopup goes by.
        t.prefs.SetInt("efSound", stored);
        t.launch();
        t.gm().oilPopup();
        EXPECT_EQ(t.source("Alert").isPlaying(), stored == 1);
    }
}

// The one effect player: the switch first, then the sound manager reached through
// GameManager or through a component's own reference; unset ones play nothing.
TEST(Sounder, PlayEffectPlaysTheNamedSourceOnlyWhileTheEffectSwitchIsOn) {
    // The 2 shows that only exactly 1 counts as on; any other value keeps the effect silent.
    for (int efSound : {1, 0, 2}) {
        SCOPED_TRACE(efSound);
        SoundWorld w;
        Sounder& s = w.launch();
        w.gm().efSound = efSound;
        Sounder::PlayEffect(w.gm(), &Sounder::Alert);
        Sounder::PlayEffect(w.gm(), Ref<Sounder>(s), &Sounder::Break);
        EXPECT_EQ(w.source("Alert").isPlaying(), efSound == 1);
        EXPECT_EQ(w.source("Break").isPlaying(), efSound == 1);
        // Nobody asked for Drive, so this guards against playing more than the named source.
        EXPECT_FALSE(w.source("Drive").isPlaying());
    }
    // A new world, so the Alert played in the loop above cannot disturb the last check. The switch
    // is on here, which leaves the missing sound manager as the only reason for silence.
    SoundWorld w;
    w.launch();
    w.gm().efSound = 1;
    Sounder::PlayEffect(w.gm(), Ref<Sounder>(), &Sounder::Alert);  // no sound manager
    Sounder::PlayEffect(w.gm(), &Sounder::Hit);                    // a source the scene left unset
    EXPECT_FALSE(w.source("Alert").isPlaying());
}

// All five sources are started first, so the two that go on prove that the stop is selective:
// Break and the music are not part of it.
TEST(Sounder, CarSoundStopStopsTheEngineAccelerationAndDriveLoopsOnly) {
    SoundWorld w;
    Sounder& s = w.launch();
    for (const char* name : {"Enging", "Accel", "Drive", "Break", "Bgm"}) w.source(name).Play();
    s.CarSoundStop();
    EXPECT_FALSE(w.source("Enging").isPlaying());
    EXPECT_FALSE(w.source("Accel").isPlaying());
    EXPECT_FALSE(w.source("Drive").isPlaying());
    EXPECT_TRUE(w.source("Break").isPlaying());
    EXPECT_TRUE(w.source("Bgm").isPlaying());
}

TEST(Sounder, StopAllSoundsStopsEverySourceOfEveryLoadedScene) {
    SoundWorld w;
    Sounder& s = w.launch();
    // The horn sits in a second scene and no Sounder field refers to it, so stopping only the
    // referenced sources would leave it playing. The first scene stays loaded beside it.
    w.tw.loadInline("Extra", json{{"objects", json::array({Source("Horn", "test/loop", true)})}}.dump());
    AudioSource& horn = *w.tw.obj("Horn")->getComponent<AudioSource>();
    for (const char* name : {"Bgm", "Enging", "Drive"}) w.source(name).Play();
    horn.Play();

    s.StopAllSounds();
    for (const char* name : {"Bgm", "Enging", "Drive"}) EXPECT_FALSE(w.source(name).isPlaying()) << name;
    EXPECT_FALSE(horn.isPlaying());
}

// --- broken scene data ---

TEST(Sounder, UnsetReferencesAndAMissingGameManagerAreLoggedAndNeverCrash) {
    // The barest scene: a Sounder with no fields set and no GameManager at all.
    json empty = {{"objects", json::array({json{{"name", "Sound"},
                                                {"components", json::array({json{{"type", "Sounder"}}})}}})}};
    SoundWorld w;
    Sounder& s = w.launch(empty);
    EXPECT_TRUE(w.tw.world.log().contains("no GameManager"));
    // Index 0 is already past the end of an empty clip list, so this call and the next log one
    // bad-index line each, the two counted below. The remaining calls only have to return.
    s.PlayBgm(0);
    s.PlayEngineStart(0);
    s.efSoundOn();
    s.bgSoundOn();
    s.CarSoundStop();
    s.StopBgm();
    s.StopAllSounds();
    EXPECT_EQ(w.badIndexLines(), 2u);

    SoundWorld t;
    // The second half has a GameManager and one clip per list, but no sources and no buttons.
    // Index 0 now passes the range test, and the calls get as far as the missing source.
    json bare = MainScene(json{{"type", "Sounder"}, {"bgmClips", json::array({"test/bgm0"})},
                               {"engineStartClips", json::array({"test/car0"})}});
    Sounder& b = t.launch(bare);
    EXPECT_EQ(t.gm().bgSound, 1);
    b.PlayBgm(0);
    b.PlayEngineStart(0);
    // The missing button is logged, yet the switch itself still flips from 1 to 0: the value does
    // not depend on the mark being there.
    b.bgSoundOn();
    EXPECT_EQ(t.gm().bgSound, 0);
    EXPECT_TRUE(t.tw.world.log().contains("'bgmSource' has no audio source"));
    EXPECT_TRUE(t.tw.world.log().contains("sound switch button is not set"));
}

}  // namespace
