#pragma once
// The shop's component and asset record types, for content files.

namespace cadence {

class Registry;

/// Shop_UI_Controller, WheelOfFortune and LabelTimer.
void RegisterShopComponents(Registry& registry);
/// The "prize" and "wheel-layout" records (once per process; again is harmless).
void RegisterShopAssets();

}  // namespace cadence
