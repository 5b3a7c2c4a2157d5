#pragma once
// `cadence --headless`: play a level with a tap script, or render a moment of a scene to PNG.
#include "app/options.h"

namespace cadence::app {

/// Exit codes: 0 completed (or screenshot written), 3 died, 4 neither after ten minutes of play,
/// 2 a usage or load error.
int RunHeadless(const AppOptions& options);

}  // namespace cadence::app
