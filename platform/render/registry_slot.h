#pragma once
// A display's or camera's place in its renderer's registry; never copied with the component.
#include <cstddef>

namespace cadence {

class Renderer;

struct RegistrySlot {
    Renderer* renderer = nullptr;  // set while registered
    size_t index = 0;
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot&) {}
    RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

}  // namespace cadence
