#pragma once
// Reading animation controllers and clips from their JSON asset records (content/assets/anim/).
// The format is described in platform/anim/format.md; the content asset store calls these.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/state_machine.h"

namespace cadence {

/// The format version this build reads and writes; older versions are upgraded on reading.
constexpr int kAnimationFormatVersion = 1;

/// Finds a clip record by asset path (e.g. "anim/clips/panel-fade-in"), or empty with error set.
using ClipResolver =
    std::function<std::shared_ptr<const AnimationClip>(const std::string& assetPath, std::string& error)>;

/// Reads an "animation-controller" record. `source` names the text in messages (a file path).
/// States name a clip of the record's own "clips" list, or the asset path of a clip record, looked
/// up with `resolve`. Empty with error "source:line: where: what" when the record is malformed.
std::shared_ptr<AnimationStateMachine> ParseAnimationController(std::string_view text,
                                                                const std::string& source, std::string& error,
                                                                const ClipResolver& resolve = {});

/// Reads an "animation-clip" record.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& source,
                                                  std::string& error);

/// Registers the record types "animation-controller" (AnimationStateMachine) and "animation-clip"
/// (AnimationClip) with the content asset store, so that Assets::Load and fields of type
/// std::shared_ptr<const AnimationStateMachine> read them. Call once at start-up.
void RegisterAnimAssets();

/// Reads a controller file without the asset store (tools); clip asset paths are files below
/// assetsRoot ("<root>/<path>.json").
std::shared_ptr<AnimationStateMachine> LoadAnimationControllerFile(const std::string& file,
                                                                   const std::string& assetsRoot,
                                                                   std::string& error);

}  // namespace cadence
