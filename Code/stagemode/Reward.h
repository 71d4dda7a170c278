// The reward panel of the stage map: for the zone chosen on the map it shows
// the zone's one-time reward, its target score and the best score. Once the
// best score reaches the target the claim button pays the reward, once per
// area, zone and step ("rewardClaimed_{area}_{zone}_{step}").
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Text;
class Button;
class Sounder;
class ParticleSystem;

class Reward : public Component {
public:
    Ref<Text> rewardTxt;
    Ref<Text> targetScoreTxt;
    Ref<Text> bestScoreTxt;
    Ref<Text> popupTxt;
    Ref<Button> rewardBtn;
    Ref<GameObject> rewardPopup;
    int rewardAmount = 0;
    int score = 0;
    Ref<Sounder> sounder;

private:
    int currentStage = 0;
    int currentLevel = 0;
    int currentStep = 0;

public:
    Ref<ParticleSystem> Fx00;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void rewardGet(int stage, int level, int step);
    void resetBtn();
    void resetTxt();
    // Pays the zone's reward unless it is claimed already or not reached;
    // true when it paid.
    bool claimReward(int stage, int level, int step);
    void OnRewardButtonClick();

    // The key that remembers a zone's claim.
    static std::string ClaimKey(int stage, int level, int step);

private:
    // Best score at or above the zone's target; a zone without a target never is.
    bool reachedTarget(int stage, int level, int step) const;
    void showParticles(bool shown);
    Routine PopupClose();
};
