#pragma once
// One call that returns every process-wide store of the platform services and io to its state at
// process start, for the engine's global reset between tests.

namespace cadence {

/// Resets analytics listeners, the ad SDK stand-in, the culture, the device overrides, the
/// key-value store cache and the data-folder choice.
void ResetPlatformServices();

}  // namespace cadence
