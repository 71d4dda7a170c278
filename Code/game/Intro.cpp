/*
 * The click handler holds a Ref instead of a raw this, so a click after the component is gone does
 * nothing. Without a game manager the click skips music and lobby but still removes the intro.
 */
#include "Code/game/Intro.h"

#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<Intro>("Intro").field("nextBtn", &Intro::nextBtn);
}  // namespace

void Intro::start() {
    Button* button = nextBtn.get();
    if (!button) return;
    Ref<Intro> self = this;
    button->onClick.addListener([self] {
        if (Intro* intro = self.get()) intro->onNext();
    });
}

void Intro::onNext() {
    if (GameManager* gm = GameManager::Instance.get()) {
        if (Sounder* s = gm->sounder.get()) s->PlayBgm(1);
        gm->lobbyScene();
    }
    destroy(&gameObject());
}
