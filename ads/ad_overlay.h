#pragma once
// What the player sees of the ad stand-in: the full-screen panel of a shown interstitial or
// rewarded video with its countdown and close control, and banner strips at the top. Presses on
// them are taken before the game and its interface see them.

namespace cadence {

class AdOverlay {
  public:
    /// Makes the current engine draw the ads over everything and route presses to them
    /// (again after each process reset; AdEventPump::Install calls it).
    static void Install();
};

}  // namespace cadence
