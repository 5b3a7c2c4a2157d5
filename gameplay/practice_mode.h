#pragma once
// Practice: a level played from checkpoints. Nothing of a practice run counts: no attempt, no
// progress, no money, no interstitial.
namespace cadence {

class PracticeMode {
  public:
    /// True while the player practises (it lasts over the level's reloads until left).
    static bool Active();
    static void SetActive(bool active);
};

}  // namespace cadence
