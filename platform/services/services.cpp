/*
 * Calls each service's own Reset in turn; a service that gains process-wide state needs its call
 * added here to be covered too.
 */
#include "platform/services/services.h"

#include "platform/io/data_folder.h"
#include "platform/io/key_value_store.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/culture.h"
#include "platform/services/device.h"

namespace cadence {

void ResetPlatformServices() {
    ads::Reset();
    analytics::Reset();
    culture::Reset();
    device::Reset();
    KeyValueStore::Reset();
    DataFolder::Reset();
}

}  // namespace cadence
