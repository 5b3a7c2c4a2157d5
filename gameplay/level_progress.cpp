/*
 * Turns the music's position into a 0..1 progress and shows it on the bar during play and once on
 * the death panel. LateUpdate takes the music and the stored best from the controller, keeps the
 * result in shown_, and calls ShowDeath the first time an ended attempt reports a progress.
 * newBest_ latches on the way and decides the death badge, so the comparison has to come before
 * ShowDeath.
 */
#include "gameplay/level_progress.h"

#include <algorithm>
#include <cmath>

#include "data/game_loader.h"
#include "gameplay/practice_mode.h"
#include "gameplay/ui_controller_game.h"
#include "platform/audio/audio_player.h"
#include "platform/content/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace cadence {

CADENCE_COMPONENT(LevelProgress, "LevelProgress", Component) {
    t.Field("uI_Controller_Game", &LevelProgress::uI_Controller_Game);
    t.Field("fill", &LevelProgress::fill);
    t.Field("bestMark", &LevelProgress::bestMark);
    t.Field("percentText", &LevelProgress::percentText);
    t.Field("newBestCaption", &LevelProgress::newBestCaption);
    t.Field("deathPercent", &LevelProgress::deathPercent);
    t.Field("deathBest", &LevelProgress::deathBest);
    t.Field("deathNewBest", &LevelProgress::deathNewBest);
    t.Field("deathFill", &LevelProgress::deathFill);
    t.Field("deathBestMark", &LevelProgress::deathBestMark);
}

namespace {

// Anchors are written only when they differ, so an unchanged bar costs no SetAnchors call.
void Stretch(RectTransform* fill, float t) {
    if (!fill) return;
    const Vec2 lo{0, 0}, hi{std::clamp(t, 0.0f, 1.0f), 1};
    if (!(fill->anchorMin == lo) || !(fill->anchorMax == hi)) fill->SetAnchors(lo, hi);
}

void Mark(RectTransform* mark, float t) {
    if (!mark) return;
    mark->gameObject().SetActive(t > 0);
    const Vec2 at{std::clamp(t, 0.0f, 1.0f), 0.5f};
    if (!(mark->anchorMin == at) || !(mark->anchorMax == at)) mark->SetAnchors(at, at);
}

void Show(const Ref<SceneObject>& o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

// Falls back to EN when there are no settings or fetching them throws, so the death panel still
// gets a caption.
std::string Language() {
    try {
        if (auto s = GameLoader::GetSettings()) return s->language;
    } catch (...) {
    }
    return "EN";
}

}  // namespace

std::string LevelProgress::Percent(float progress) {
    // The 1e-4 absorbs float rounding just under a whole percent, yet 0.999 gives 99.9001 and
    // still floors to 99.
    const int whole = static_cast<int>(std::floor(std::clamp(progress, 0.0f, 1.0f) * 100.0f + 1e-4f));
    return std::to_string(whole) + " %";
}

std::string LevelProgress::BestCaption(const std::string& language, float best) {
    const char* word = language == "RU" ? "Рекорд " : language == "DE" ? "Bestwert " : "Best ";
    return word + Percent(best);
}

void LevelProgress::Start() {
    Show(newBestCaption, false);
    Show(deathNewBest, false);
}

void LevelProgress::LateUpdate() {
    UI_Controller_Game* ui = uI_Controller_Game.get();
    if (!ui) return;
    const bool practice = PracticeMode::Active();
    const float best = ui->bestAtStart();
    if (!ui->attemptEnded()) {
        AudioPlayer* music = ui->music();
        // With no playing clip of positive length shown_ keeps its last value; the length test
        // also rules out a division by zero.
        if (music && music->IsPlaying() && music->ClipLength() > 0)
            shown_ = std::clamp(static_cast<float>(music->GetTime() / music->ClipLength()), 0.0f, 1.0f);
    } else if (ui->attemptProgress() >= 0) {
        shown_ = ui->attemptProgress();
    }
    // Beating a best that exists is news; the first attempt's progress is not.
    if (!practice && best > 0 && shown_ > best && !newBest_) {
        newBest_ = true;
        Show(newBestCaption, true);
    }
    Stretch(fill.get(), shown_);
    Mark(bestMark.get(), best);
    if (percentText) percentText->text = Percent(shown_);
    if (ui->attemptEnded() && !deathShown_ && ui->attemptProgress() >= 0) ShowDeath();
}

void LevelProgress::ShowDeath() {
    deathShown_ = true;
    UI_Controller_Game* ui = uI_Controller_Game.get();
    const float attempt = ui->attemptProgress();
    // Practice cannot raise the best: with 0.62 stored and 0.70 reached the panel says 62 %, in
    // normal play 70 %.
    const float best = std::max(ui->bestAtStart(), PracticeMode::Active() ? 0.0f : attempt);
    if (deathPercent) deathPercent->text = Percent(attempt);
    if (deathBest) deathBest->text = BestCaption(Language(), best);
    Stretch(deathFill.get(), attempt);
    Mark(deathBestMark.get(), best);
    Show(deathNewBest, newBest_);
}

}  // namespace cadence
