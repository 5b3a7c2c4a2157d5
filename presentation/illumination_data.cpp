/*
 * Registers the light group and starts its lights' flashes; Activate never reads time, so the
 * caller must decide when the group is due.
 */
#include "presentation/illumination_data.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_RECORD(IlluminationData, "IlluminationData") {
    t.Field("time", &IlluminationData::time);
    t.Field("illuminations", &IlluminationData::illuminations);
}

void IlluminationData::Activate() const {
    for (const Ref<Illumination>& light : illuminations) {
        if (Illumination* l = light.get()) l->Activate();
    }
}

}  // namespace cadence
