#pragma once
// The content type declarations (platform/content/declare.h) with the codecs that read and write
// each kind of field: what a source file describing types with CADENCE_COMPONENT needs.
#include <nlohmann/json.hpp>

#include "platform/content/declare.h"
#include "platform/content/field_traits.h"
