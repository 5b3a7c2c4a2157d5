#pragma once
// Where the game's layers join the program: project settings, scene registration, the build list.
#include <filesystem>
#include <string>

#include "app/options.h"

namespace cadence {
class Registry;
}

namespace cadence::app {

/// The folder of the shipped content: --content-dir, else ContentRoot()'s search.
std::filesystem::path ContentFolder(const AppOptions& options);

/// Every component and asset record type of the game, registered once per process.
const Registry& GameRegistry();

/// Loads the project settings the engine needs (sorting layers) and registers the game's scenes.
/// False with error when something the game needs cannot be read.
bool SetUpGame(const AppOptions& options, std::string& error);

/// Opens the sound device for a windowed run (a silent device when there is none).
void OpenAudio();

}  // namespace cadence::app
