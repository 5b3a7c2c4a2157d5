/*
 * Resolves the scene object, transform and sprite display to work on, taking the authored
 * reference first and a fallback reached through Object() otherwise.
 */
#include "presentation/world_object.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(WorldObject, "WorldObject", Component) {
    t.Field("id", &WorldObject::id);
    t.Field("_gameObject", &WorldObject::_gameObject);
    t.Field("_transform", &WorldObject::_transform);
    t.Field("spriteRenderer", &WorldObject::spriteRenderer);
}

SceneObject& WorldObject::Object() const {
    if (SceneObject* o = _gameObject.get()) return *o;
    return gameObject();
}

Transform& WorldObject::Place() const {
    if (Transform* t = _transform.get()) return *t;
    // With _gameObject set and _transform empty, this is that object's transform, not the
    // component's own.
    return Object().transform();
}

SpriteDisplay* WorldObject::Sprite() {
    if (SpriteDisplay* s = spriteRenderer.get()) return s;
    SpriteDisplay* found = Object().GetComponent<SpriteDisplay>();
    // Kept so that later calls skip the search; when nothing was found, the next call searches
    // again.
    spriteRenderer = found;
    return found;
}

void WorldObject::SetColor(Color color) {
    if (SpriteDisplay* s = Sprite()) s->color = color;
}

}  // namespace cadence
