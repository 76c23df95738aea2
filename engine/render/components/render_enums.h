#pragma once
// Names the renderer's own enums go by in scene and material files.

#include "engine/core/codec.h"
#include "engine/render/camera.h"
#include "engine/render/frame.h"
#include "engine/render/material.h"

SILK_ENUM(silk::ClearMode, "Sky", "Color", "DepthOnly", "Nothing");
SILK_ENUM(silk::BlendMode, "Opaque", "Transparent", "Additive");
SILK_ENUM(silk::FogMode, "Off", "Linear", "Exponential");
