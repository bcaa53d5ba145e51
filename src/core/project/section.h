// The Section record lives with the rest of the project records.
#pragma once

#include "core/project/records.h"
