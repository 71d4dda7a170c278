/*
 * Plays music, engine-start clips and effects under two switches, bgSound and efSound, which live
 * in GameManager and are mirrored in the preferences. start loads the switches, so GameManager
 * must exist by then; afterwards the play methods read the matching switch at the moment of
 * playing. Clips are picked by index from a list that has a parallel list of volumes. Flipping a
 * switch affects later plays only: by itself it neither stops a sound nor starts one.
 */
#include "Code/services/sound/Sounder.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "Code/game/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

namespace {
// Korean for "The BGM index is not valid." It is also logged for engine-start indexes and for
// volume lists that are too short.
constexpr const char* kBadIndex = "BGM 인덱스가 유효하지 않습니다.";

// The size is cast to int to keep the comparison signed; an empty list rejects every index.
template <class T> bool InRange(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

// The volume for clip index, clamped to 0..1. A list too short for the index
// (the clip lists and the volume lists are meant to match) gives full volume
// after the error line.
float VolumeAt(const std::vector<float>& volumes, int index) {
    if (!InRange(volumes, index)) {
        Log::error(kBadIndex);
        return 1.0f;
    }
    return std::clamp(volumes[static_cast<size_t>(index)], 0.0f, 1.0f);
}

// The source, or null with a warning naming the unset field.
AudioSource* SourceOrWarn(const Ref<AudioSource>& source, const char* field) {
    AudioSource* s = source.get();
    if (!s) Log::warning(fmt::format("Sounder: '{}' has no audio source", field));
    return s;
}

// An unset source passes without a warning here, since there is nothing to stop.
void StopSource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Stop();
}

// A missing GameManager counts as music off, as does any value other than 1.
bool MusicOn() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->bgSound == 1;
}
}  // namespace

void Sounder::start() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        Log::error("Sounder: there is no GameManager to hold the sound switches");
        return;
    }
    // A missing key comes back as 1, so both switches are on at a first launch.
    gm->bgSound = LoadSwitch("bgSound");
    gm->efSound = LoadSwitch("efSound");
    SetOffMark(efSoundButton, gm->efSound);
    SetOffMark(bgSoundButton, gm->bgSound);
    // This sound follows the music switch, not the effect switch, although it is a single source
    // and not a clip from the lists.
    if (gm->bgSound == 1)
        if (AudioSource* s = SourceOrWarn(EngineStart, "EngineStart")) s->Play();
}

void Sounder::PlayBgm(int index) {
    // The index is checked before the switch, so a wrong index is logged even while the music is
    // off.
    if (!InRange(bgmClips, index)) {
        Log::error(kBadIndex);
        return;
    }
    if (!MusicOn()) return;
    AudioSource* source = SourceOrWarn(bgmSource, "bgmSource");
    if (!source) return;
    // The old track is stopped before its clip is swapped. The index already playing gets no
    // special treatment: it is stopped and played anew.
    source->Stop();
    source->clip = bgmClips[static_cast<size_t>(index)];
    source->loop = true;
    source->Play();
    // With 4 clips but 3 volumes, index 3 passes the clip check, then logs an error here and plays
    // at 1.0.
    source->volume = VolumeAt(bgmVolumes, index);
}

// Takes the same path as PlayBgm with its own source and lists, but the clip does not loop and the
// source is not stopped first. It too obeys the music switch.
void Sounder::PlayEngineStart(int index) {
    if (!InRange(engineStartClips, index)) {
        Log::error(kBadIndex);
        return;
    }
    if (!MusicOn()) return;
    AudioSource* source = SourceOrWarn(engineStartSource, "engineStartSource");
    if (!source) return;
    source->clip = engineStartClips[static_cast<size_t>(index)];
    source->loop = false;
    source->Play();
    source->volume = VolumeAt(engineStartVolumes, index);
}

void Sounder::CarSoundStop() {
    StopSource(Enging);
    StopSource(Accel);
    StopSource(Drive);
}

// Memory, preference and off mark change together so that they agree. The preference is only set,
// not saved, and without a GameManager nothing changes.
void Sounder::efSoundOn() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->efSound = Flipped(gm->efSound);
    PlayerPrefs::SetInt("efSound", gm->efSound);
    SetOffMark(efSoundButton, gm->efSound);
}

// The new value is felt at the next PlayBgm or PlayEngineStart; a track already playing goes on
// until something stops it, for example StopBgm.
void Sounder::bgSoundOn() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->bgSound = Flipped(gm->bgSound);
    PlayerPrefs::SetInt("bgSound", gm->bgSound);
    SetOffMark(bgSoundButton, gm->bgSound);
}

// The music switch is not consulted, so a track can still be stopped after the music was switched
// off.
void Sounder::StopBgm() {
    AudioSource* source = bgmSource.get();
    if (source && source->isPlaying()) source->Stop();
}

// Walks the world's objects instead of this component's fields, so sources that belong to other
// objects are stopped too, including several on one object.
void Sounder::StopAllSounds() {
    World::current().forEachObject(
        [](GameObject& g) {
            for (AudioSource* s : g.getComponents<AudioSource>()) s->Stop();
        },
        false);
}

// Uses the Sounder that GameManager refers to. The effect is a pointer to member, so a caller
// names a field, such as &Sounder::Hit, without having to reach the Sounder first.
void Sounder::PlayEffect(const GameManager& gm, Ref<AudioSource> Sounder::*effect) {
    PlayEffect(gm, gm.sounder, effect);
}

// The switch is read from gm, while the source is looked up in the given Sounder: with
// &Sounder::Hit, s->*effect is s->Hit. An unset Sounder or source means silence, with no warning,
// unlike the music methods.
void Sounder::PlayEffect(const GameManager& gm, const Ref<Sounder>& sounder, Ref<AudioSource> Sounder::*effect) {
    if (gm.efSound != 1) return;
    if (Sounder* s = sounder.get())
        if (AudioSource* source = (s->*effect).get()) source->Play();
}

// A saved switch, or on (written, not saved) when there is none yet.
int Sounder::LoadSwitch(const char* key) {
    // The key's presence is tested, not its value, so a stored 0 is kept as the player's choice of
    // off.
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetInt(key);
    PlayerPrefs::SetInt(key, 1);
    return 1;
}

// 1 gives 0 and everything else gives 1, so the result is a valid switch value whatever came in.
int Sounder::Flipped(int value) { return value == 1 ? 0 : 1; }

// The off mark, the button's second child, shows while the switch is 0.
void Sounder::SetOffMark(const Ref<SoundSwitchButton>& button, int value) {
    SoundSwitchButton* b = button.get();
    if (!b) {
        Log::warning("Sounder: a sound switch button is not set");
        return;
    }
    // Both switch buttons need their children in this order, because the mark is found by position
    // and not by name; a null child is skipped.
    if (GameObject* mark = b->gameObject().child(1)) mark->setActive(value == 0);
}

namespace {
// The quoted names are what the scene uses to reach these members, so a member renamed in code
// should keep its string here. PlayEffect is not registered and is reached from code.
const auto reg = ComponentType<Sounder>("Sounder")
                     .field("bgmSource", &Sounder::bgmSource)
                     .field("bgmClips", &Sounder::bgmClips)
                     .field("bgmVolumes", &Sounder::bgmVolumes)
                     .field("engineStartSource", &Sounder::engineStartSource)
                     .field("engineStartClips", &Sounder::engineStartClips)
                     .field("engineStartVolumes", &Sounder::engineStartVolumes)
                     .field("moneyClick", &Sounder::moneyClick)
                     .field("carSell", &Sounder::carSell)
                     .field("StartSound", &Sounder::StartSound)
                     .field("Hit", &Sounder::Hit)
                     .field("GetItem", &Sounder::GetItem)
                     .field("Success", &Sounder::Success)
                     .field("Booster", &Sounder::Booster)
                     .field("Next", &Sounder::Next)
                     .field("Accel", &Sounder::Accel)
                     .field("Break", &Sounder::Break)
                     .field("Enging", &Sounder::Enging)
                     .field("Drive", &Sounder::Drive)
                     .field("EngineStart", &Sounder::EngineStart)
                     .field("TuningBgm", &Sounder::TuningBgm)
                     .field("SuccessUp", &Sounder::SuccessUp)
                     .field("Alert", &Sounder::Alert)
                     .field("Button", &Sounder::Button)
                     .field("zombieKill", &Sounder::zombieKill)
                     .field("moneySound", &Sounder::moneySound)
                     .field("Count", &Sounder::Count)
                     .field("Go", &Sounder::Go)
                     .field("Faild", &Sounder::Faild)
                     .field("oilReset", &Sounder::oilReset)
                     .field("getSound", &Sounder::getSound)
                     .field("getItem", &Sounder::getItem)
                     .field("efSoundButton", &Sounder::efSoundButton)
                     .field("bgSoundButton", &Sounder::bgSoundButton)
                     .method("PlayBgm", &Sounder::PlayBgm)
                     .method("PlayEngineStart", &Sounder::PlayEngineStart)
                     .method("CarSoundStop", &Sounder::CarSoundStop)
                     .method("efSoundOn", &Sounder::efSoundOn)
                     .method("bgSoundOn", &Sounder::bgSoundOn)
                     .method("StopBgm", &Sounder::StopBgm)
                     .method("StopAllSounds", &Sounder::StopAllSounds);
}  // namespace
