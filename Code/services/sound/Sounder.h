// The game's one sound component: the looping music player, the per-car
// engine-start player, the named effect sources that other components play
// and stop directly, and the two sound switches (music and effects).
//
// The switch values live in GameManager::Instance (bgSound, efSound; 1 = on)
// and are kept under the keys "bgSound" and "efSound". Music and engine-start
// sounds obey the music switch here; effects obey the effect switch at the
// caller, which plays one through PlayEffect (or, for the few effects that
// sound whatever the switch says, plays the source itself).
//
// Every field is set in the scene; the component sets none of them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

class AudioSource;
class AudioClip;
class Button;
class GameManager;

// The switch buttons' type, named apart from the `Button` effect source below.
using SoundSwitchButton = Button;

class Sounder : public Component {
public:
    // --- music ---
    Ref<AudioSource> bgmSource;
    std::vector<std::shared_ptr<AudioClip>> bgmClips;  // by music index (1 lobby, 2 play, 3 end screen)
    std::vector<float> bgmVolumes;                     // one per music clip

    // --- engine start, one clip per car index ---
    Ref<AudioSource> engineStartSource;
    std::vector<std::shared_ptr<AudioClip>> engineStartClips;
    std::vector<float> engineStartVolumes;

    // --- effect sources ---
    Ref<AudioSource> moneyClick;
    Ref<AudioSource> carSell;
    Ref<AudioSource> StartSound;
    Ref<AudioSource> Hit;
    Ref<AudioSource> GetItem;
    Ref<AudioSource> Success;
    Ref<AudioSource> Booster;
    Ref<AudioSource> Next;
    Ref<AudioSource> Accel;
    Ref<AudioSource> Break;
    Ref<AudioSource> Enging;
    Ref<AudioSource> Drive;
    Ref<AudioSource> EngineStart;
    Ref<AudioSource> TuningBgm;
    Ref<AudioSource> SuccessUp;
    Ref<AudioSource> Alert;
    Ref<AudioSource> Button;
    Ref<AudioSource> zombieKill;
    Ref<AudioSource> moneySound;
    Ref<AudioSource> Count;
    Ref<AudioSource> Go;
    Ref<AudioSource> Faild;
    Ref<AudioSource> oilReset;
    Ref<AudioSource> getSound;
    Ref<AudioSource> getItem;

    // --- switches; the second child of each is its off mark ---
    Ref<SoundSwitchButton> efSoundButton;
    Ref<SoundSwitchButton> bgSoundButton;

    void start() override;

    // Switches the music to clip index (restarts it when it is already playing).
    void PlayBgm(int index);
    // Plays the engine-start clip of car index once.
    void PlayEngineStart(int index);
    // Stops the engine idle, acceleration and driving sounds.
    void CarSoundStop();
    // Flip the effect switch and the music switch; nothing is played or stopped.
    void efSoundOn();
    void bgSoundOn();
    void StopBgm();
    // Stops every audio source on the active objects of all loaded scenes.
    void StopAllSounds();

    // Plays one of the effect sources above when gm's effect switch is on
    // (efSound 1), through the sound manager gm holds or through a component's
    // own reference to it; nothing without a sound manager or a source.
    static void PlayEffect(const GameManager& gm, Ref<AudioSource> Sounder::*effect);
    static void PlayEffect(const GameManager& gm, const Ref<Sounder>& sounder, Ref<AudioSource> Sounder::*effect);

private:
    static int LoadSwitch(const char* key);
    static int Flipped(int value);
    static void SetOffMark(const Ref<SoundSwitchButton>& button, int value);
};
