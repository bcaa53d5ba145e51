// The soil layer of the engine: the model registry of the soil laws with
// their curves and the curve factory, the parameter checks
// and the displayed defaults. The soil physics the laws share (loading,
// default rules, charts, correlations) is in core/soil_physics.
#pragma once

#include "core/soil_models/checks.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/soil_law.h"
#include "core/soil_models/traits.h"
