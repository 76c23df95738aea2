#pragma once
// Kept for the scenes that carry it; it has nothing to do.

#include "engine/core/describe.h"

class MyAnalyticsManager : public silk::Component {};
