/*
 * Steps one particle effect through a list of records as zone entries come in. InitTrigger applies
 * record 0 and Triggered applies the one after the current. Both end with ArmZone, because the
 * base class disarms the zone before it calls Triggered. The component's own transform is the
 * zone, so applying a record also moves it.
 */
#include "presentation/particles_controller.h"

#include "platform/content/registry.h"
#include "platform/render/material.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/texture.h"

namespace cadence {

CADENCE_RECORD(ParticlesData, "ParticlesData") {
    t.Field("texture", &ParticlesData::texture);
    t.Field("color", &ParticlesData::color);
    t.Field("isActive", &ParticlesData::isActive);
    t.Field("nextTriggerPos", &ParticlesData::nextTriggerPos);
}

CADENCE_COMPONENT(ParticlesController, "ParticlesController", Trigger) {
    t.Field("particles", &ParticlesController::particles);
    t.Field("material", &ParticlesController::material);
    t.Field("particlesDatas", &ParticlesController::particlesDatas);
}

void ParticlesData::Apply(Transform& transform, Material* material, ParticleEmitter* emitter) const {
    if (isActive && material) {
        if (texture) material->SetTexture("_MainTex", texture);
        material->SetColor("_EmisColor", color);
    }
    transform.SetPosition(Vec3{nextTriggerPos.x, nextTriggerPos.y, 0});
    if (emitter) emitter->emitting = isActive;
}

void ParticlesController::InitTrigger() {
    if (particlesDatas.empty()) {
        gameObject().SetActive(false);
        return;
    }
    _transform = &transform();
    particlesDatas[0].Apply(*_transform, material.get(), particles.get());
    ArmZone();
}

void ParticlesController::Triggered() {
    // Still empty when InitTrigger found no records, so there is nothing to apply.
    if (!_transform) return;
    ++currentParticlesData;
    // With 3 records, the first two entries apply records 1 and 2; the third raises the index to 3
    // and switches the object off.
    if (currentParticlesData >= static_cast<int>(particlesDatas.size())) {
        gameObject().SetActive(false);
        return;
    }
    particlesDatas[static_cast<size_t>(currentParticlesData)].Apply(*_transform, material.get(),
                                                                    particles.get());
    ArmZone();
}

}  // namespace cadence
