#pragma once
// Level play as the character uses it; kept so that existing includes go on working.
#include "gameplay/end_game_mover.h"
#include "gameplay/ui_controller_game.h"
