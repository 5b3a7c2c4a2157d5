/*
 * Runs the segments of timePointDatas against the player's x, with animatedDatas as the list of
 * those being watched. Init prepares the first segment and looks up the player if none was set.
 * Update then checks the watched segments, adds successors and drops finished ones. A segment's
 * own Init has to run before its first Check, because it sets the flags that Check reads.
 */
#include "presentation/time_optimizator.h"

#include "platform/content/registry.h"
#include "platform/core/engine.h"

namespace cadence {

CADENCE_COMPONENT(TimeOptimizator, "TimeOptimizator", Component) {
    t.Field("offsetGroupController", &TimeOptimizator::offsetGroupController);
    t.Field("player", &TimeOptimizator::player);
    t.Field("timePointDatas", &TimeOptimizator::timePointDatas);
    t.Operation("Stop", &TimeOptimizator::Stop);
}

void TimeOptimizator::Init() {
    if (timePointDatas.empty()) {
        gameObject().SetActive(false);
        return;
    }
    timePointDatas[static_cast<size_t>(currentTimeData)].Init();
    dataLenght = static_cast<int>(timePointDatas.size());
    animatedDatas.assign(1, static_cast<size_t>(currentTimeData));
    animatedCount = 1;
    if (!player) {
        if (SceneObject* p = Engine::Current().FindWithTag("Player")) player = &p->transform();
    }
}

void TimeOptimizator::Update() {
    Transform* character = player.get();
    if (!character) return;
    int i = 0;
    while (i < animatedCount) {
        // Stays valid across the push_back below, which grows animatedDatas and not
        // timePointDatas.
        TimePointData& s = timePointDatas[animatedDatas[static_cast<size_t>(i)]];
        const float x = character->position().x;
        bool isEnd = false;
        const bool remaining = s.Check(x, isEnd);
        // isEndActivate keeps a segment that still has deactivations or lights pending from
        // starting its successor again on later frames.
        if (!remaining && !s.isEndActivate && s.index + 1 < dataLenght && s.index + 1 >= 0) {
            const size_t next = static_cast<size_t>(s.index + 1);
            animatedDatas.push_back(next);
            ++animatedCount;
            s.isEndActivate = true;
            timePointDatas[next].Init();
        }
        if (isEnd) {
            // The successor was appended before this, so the count does not touch 0 between
            // segments. The erase moves the next entry into slot i, hence no increment here.
            animatedDatas.erase(animatedDatas.begin() + i);
            --animatedCount;
        } else {
            ++i;
        }
    }
    if (animatedCount == 0) gameObject().SetActive(false);
}

}  // namespace cadence
