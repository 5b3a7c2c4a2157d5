#pragma once
// The level's particle effect, changed at authored positions: each record is in force from the
// entry that applies it (the first from the level start) until the next entry, and says where
// that next entry's zone stands.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "presentation/trigger.h"

namespace cadence {

class Material;
class ParticleEmitter;
class Texture;

struct ParticlesData {
    CADENCE_TYPE(ParticlesData);
    std::shared_ptr<Texture> texture;  ///< "_MainTex" of the particles' material; may be empty
    Color color = Color::White();      ///< "_EmisColor" of the particles' material
    bool isActive = true;              ///< particles are emitted
    Vec2 nextTriggerPos{};             ///< where the zone stands while this record is in force

    /// Active: texture (when set) and colour to the material. Then the zone moves to
    /// nextTriggerPos and the emission switches on or off. Inactive leaves the material alone.
    void Apply(Transform& transform, Material* material, ParticleEmitter* particles) const;
};

class ParticlesController : public ComponentBase<ParticlesController, Trigger> {
  public:
    CADENCE_TYPE(ParticlesController);
    Ref<ParticleEmitter> particles;
    std::shared_ptr<Material> material;
    std::vector<ParticlesData> particlesDatas;

    void InitTrigger() override;
    void Triggered() override;
    int current() const { return currentParticlesData; }

  private:
    Ref<Transform> _transform;
    int currentParticlesData = 0;
};

}  // namespace cadence
