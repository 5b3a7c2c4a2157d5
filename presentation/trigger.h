#pragma once
// Base of every positional trigger: one trigger zone that hops along authored records and acts
// when the character enters it.
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class Collider;

/// Calls InitTrigger() when the component starts and Triggered() when a collider of an object
/// tagged "Player" enters the zone, enabled or not (idle triggers switch their frame calls off).
///
/// A record acts once: after an entry has acted, further entries are ignored until the subclass
/// places the zone for its next record (ArmZone()), and entries reported in the physics step that
/// placed it are ignored too (they were found at the old placement: the character's second
/// collider, or a collider switched off and on while the character stands in the old zone).
class Trigger : public Component {
  public:
    CADENCE_TYPE(Trigger);

    virtual void InitTrigger() = 0;
    virtual void Triggered() = 0;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    /// An entry would act now (a record is armed and not yet acted on).
    bool armed() const { return armed_; }

  protected:
    /// The zone now stands for a new record: the next entry of the character acts.
    void ArmZone();

  private:
    bool armed_ = true;
    // Physics time at the last placement: entries found in that step belong to the old one.
    double armedAt_ = -1;
};

}  // namespace cadence
