#include "platform/render/display.h"

#include "platform/render/renderer.h"

namespace cadence {

namespace {
// Creation order breaks sorting ties; only the relative order matters, so one counter serves
// every engine of the process.
uint64_t nextSerial = 0;
}  // namespace

Display::Display() : serial_(++nextSerial) {}
Display::Display(const Display& o)
    : Component(o),
      material(o.material),
      sortingLayer(o.sortingLayer),
      sortingOrder(o.sortingOrder),
      serial_(++nextSerial) {}

Display::~Display() {
    if (slot_.renderer) slot_.renderer->Unregister(*this);
}

void Display::OnEnable() {
    Renderer::Get().Register(*this);
}
void Display::OnDisable() {
    if (slot_.renderer) slot_.renderer->Unregister(*this);
}

}  // namespace cadence
