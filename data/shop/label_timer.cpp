/*
 * Shows a won prize for a few seconds and then plays it out. The three Activate calls differ just
 * in the text and picture they hand to Show, which fills the label, triggers the entry and starts
 * HideLater; that sequence ends in DeActivate. Disable switches the animator off, and the next
 * Show switches it on again.
 */
#include "data/shop/label_timer.h"

#include "platform/anim/animation_controller.h"
#include "platform/content/registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace cadence {

CADENCE_COMPONENT(LabelTimer, "LabelTimer", Component) {
    t.Field("animator", &LabelTimer::animator);
    t.Field("message", &LabelTimer::message);
    t.Field("iconeObject", &LabelTimer::iconeObject);
    t.Field("icone", &LabelTimer::icone);
    t.Field("moneySprite", &LabelTimer::moneySprite);
    t.Operation("DeActivate", &LabelTimer::DeActivate);
    t.Operation("Disable", &LabelTimer::Disable);
}

void LabelTimer::ActivateByMoney(const std::string& text) {
    Show(text, moneySprite, true);
}

void LabelTimer::ActivateBySkin(const std::string& text, std::shared_ptr<Sprite> skin) {
    Show(text, std::move(skin), true);
}

void LabelTimer::ActivateByBonusLevel(const std::string& text) {
    Show(text, nullptr, false);
}

void LabelTimer::Show(const std::string& text, std::shared_ptr<Sprite> picture, bool withPicture) {
    // Enabled before the "IN" trigger below, since Disable may have left the animator off after
    // the last prize.
    if (AnimationController* a = animator.get()) a->SetEnabled(true);
    if (TextLabel* m = message.get()) m->text = text;
    if (withPicture) {
        if (Image* image = icone.get()) image->sprite = std::move(picture);
        if (SceneObject* holder = iconeObject.get()) holder->SetActive(true);
    } else if (SceneObject* holder = iconeObject.get()) {
        // Hides the holder, so a picture left from an earlier prize doesn't show beside this text.
        holder->SetActive(false);
    }
    if (AnimationController* a = animator.get()) a->SetTrigger("IN");
    // A second prize within the wait starts it again.
    StopAllSequences();
    StartSequence(HideLater());
}

Sequence LabelTimer::HideLater() {
    co_await WaitSeconds(kShowSeconds);
    DeActivate();
}

void LabelTimer::DeActivate() {
    if (AnimationController* a = animator.get()) a->SetTrigger("OUT");
}

void LabelTimer::Disable() {
    if (AnimationController* a = animator.get()) a->SetEnabled(false);
}

}  // namespace cadence
