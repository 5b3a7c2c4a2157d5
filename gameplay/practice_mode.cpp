#include "gameplay/practice_mode.h"

#include "platform/core/engine.h"

namespace cadence {

namespace {
bool practising = false;
void ResetPractice() { practising = false; }
const bool kReset = (RegisterProcessReset(&ResetPractice), true);
}  // namespace

bool PracticeMode::Active() { return practising; }
void PracticeMode::SetActive(bool active) { practising = active; }

}  // namespace cadence
