/*
 * Switches the HUD's objects from the game manager's mode flags whenever the component is enabled;
 * with no manager, onEnable changes nothing and binds no listener. The racing flag is tested
 * before the defence flag, so racing wins if both are set. The guide panels opened here are closed
 * by the two button listeners, while pause and resume work as a pair on the panel, the manager's
 * isPause and the global time scale.
 */
#include "Code/game/PlaySceneCode.h"

#include <fmt/format.h>

#include "Code/car/FollowCamera.h"
#include "Code/defence/DefenceSceneLoad.h"
#include "Code/game/GameManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<PlaySceneCode>("PlaySceneCode")
                     .field("healthTxt", &PlaySceneCode::healthTxt)
                     .field("totalMoneyTxt", &PlaySceneCode::totalMoneyTxt)
                     .field("rearView", &PlaySceneCode::rearView)
                     .field("pausePanel", &PlaySceneCode::pausePanel)
                     .field("cityObj", &PlaySceneCode::cityObj)
                     .field("roadObj", &PlaySceneCode::roadObj)
                     .field("defenceUI", &PlaySceneCode::defenceUI)
                     .field("guideDefencePanel", &PlaySceneCode::guideDefencePanel)
                     .field("guideRacingPanel", &PlaySceneCode::guideRacingPanel)
                     .field("closeBtn", &PlaySceneCode::closeBtn)
                     .field("closeBtn2", &PlaySceneCode::closeBtn2)
                     .field("followCamera", &PlaySceneCode::followCamera)
                     .method("OnPause", &PlaySceneCode::OnPause)
                     .method("OnReseme", &PlaySceneCode::OnReseme);

// The popup belongs to the defence loader, which may be absent, so the loader is looked up first.
// The defence branch of onEnable does not call this and leaves the popup as it is.
void HideDefencePopup(const GameManager& gm) {
    if (DefenceSceneLoad* d = gm.defenceSceneLoad.get()) SetShown(d->defencePopup, false);
}
}  // namespace

void PlaySceneCode::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    SetShown(defenceUI, gm->defenceMode);
    // The money text comes from the saved balance, not from the manager's copy, while the oil text
    // uses the manager's live value.
    const int storedMoney = Money::ReadSaved();
    if (Text* t = gm->oilTxt.get()) t->text = fmt::format("{}", gm->oil);
    if (Text* t = totalMoneyTxt.get()) t->text = CurrencyFormatter::FormatLocalizedMoney(storedMoney);

    if (gm->racingMode) {
        SetShown(rearView, gm->isRearViewCamera == 1);
        SetShown(gm->racePanel, true);
        SetShown(gm->nextPanel, false);
        HideDefencePopup(*gm);
        SetShown(roadObj, true);
        SetShown(cityObj, true);
        SetShown(guideDefencePanel, false);
        // The racing guide opens only at stage 1, step 1 of the racing counters; the normal mode
        // below tests its own stage and step instead.
        if (gm->racingStage == 1 && gm->racingStep == 1) SetShown(guideRacingPanel, true);
    } else if (gm->defenceMode) {
        SetShown(rearView, false);
        SetShown(gm->racePanel, false);
        SetShown(gm->nextPanel, false);
        SetShown(roadObj, false);
        SetShown(cityObj, false);
        if (gm->defenceStep == 1) SetShown(guideDefencePanel, true);
        SetShown(guideRacingPanel, false);
    } else {
        SetShown(rearView, false);
        HideDefencePopup(*gm);
        SetShown(roadObj, true);
        SetShown(cityObj, true);
        SetShown(gm->racePanel, false);
        SetShown(gm->nextPanel, true);
        SetShown(guideDefencePanel, false);
        if (gm->stage == 1 && gm->step == 1) SetShown(guideRacingPanel, true);
    }

    // onEnable runs again on each enabling, so without this flag the close listeners would pile up
    // on the buttons.
    if (!closeListenersBound_) {
        closeListenersBound_ = true;
        Ref<PlaySceneCode> self = this;
        if (Button* b = closeBtn.get())
            b->onClick.addListener([self] {
                if (PlaySceneCode* hud = self.get()) hud->guideDefencePanelClose();
            });
        if (Button* b = closeBtn2.get())
            b->onClick.addListener([self] {
                if (PlaySceneCode* hud = self.get()) hud->guideRacingPanelClose();
            });
    }
}

void PlaySceneCode::OnPause() {
    SetShown(pausePanel, true);
    if (GameManager* gm = GameManager::Instance.get()) gm->isPause = true;
    // A scale of 0 stops scaled game time, so resuming must not depend on anything that waits on
    // that time.
    Time::setTimeScale(0);
}

void PlaySceneCode::OnReseme() {
    // Resuming sets the scale to 1 outright; a different scale in force before the pause is not
    // restored.
    Time::setTimeScale(1);
    SetShown(pausePanel, false);
    if (GameManager* gm = GameManager::Instance.get()) gm->isPause = false;
}

void PlaySceneCode::guideDefencePanelClose() { SetShown(guideDefencePanel, false); }

void PlaySceneCode::guideRacingPanelClose() { SetShown(guideRacingPanel, false); }
