// The in-play HUD. Each time play is entered it sets the HUD up for the mode:
// the defence block, the oil and money texts, the rear-view frame, the mode's
// pre-run panel, the road and city scenery and the first-time guides. It also
// carries the pause and resume actions of the pause button and panel.
#pragma once

#include "engine/core/Component.h"

class Text;
class Button;
class FollowCamera;

class PlaySceneCode : public Component {
public:
    Ref<Text> healthTxt;
    Ref<Text> totalMoneyTxt;
    Ref<GameObject> rearView;
    Ref<GameObject> pausePanel;
    Ref<GameObject> cityObj;
    Ref<GameObject> roadObj;
    Ref<GameObject> defenceUI;
    Ref<GameObject> guideDefencePanel;
    Ref<GameObject> guideRacingPanel;
    Ref<Button> closeBtn;
    Ref<Button> closeBtn2;
    Ref<FollowCamera> followCamera;

    void onEnable() override;

    void OnPause();
    void OnReseme();

private:
    void guideDefencePanelClose();
    void guideRacingPanelClose();

    bool guideShow = false;
    bool closeListenersBound_ = false;
};
