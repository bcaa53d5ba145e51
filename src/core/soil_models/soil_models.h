// The soil layer of the engine: the model registry, the parameter checks,
// the default rules and the coefficient laws the curves share.
#pragma once

#include "core/soil_models/checks.h"
#include "core/soil_models/defaults.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/georgiadis.h"
#include "core/soil_models/loading.h"
#include "core/soil_models/piedmont_esi.h"
#include "core/soil_models/reese_chart.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/soil_law.h"
#include "core/soil_models/traits.h"
