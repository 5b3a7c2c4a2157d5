/*
 * Registers the shop's three component types with the registry passed in and, through
 * RegisterPrizeAssets, its asset record types with the asset store.
 */
#include "data/shop/register.h"

#include "data/shop/label_timer.h"
#include "data/shop/prize.h"
#include "data/shop/shop_ui_controller.h"
#include "data/shop/wheel_of_fortune.h"
#include "platform/content/registry.h"

namespace cadence {

void RegisterShopComponents(Registry& registry) {
    registry.Add<Shop_UI_Controller>();
    registry.Add<WheelOfFortune>();
    registry.Add<LabelTimer>();
}

void RegisterShopAssets() {
    RegisterPrizeAssets();
}

}  // namespace cadence
