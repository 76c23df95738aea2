#pragma once
// The street that never ends: a short row of blocks, in the order the hero meets them (he starts in
// element 0). Each time he enters the next block, the one behind him moves to the front of the row and
// the array turns with it, so with three blocks it always lists the street in order.

#include <vector>

#include "engine/core/describe.h"

class CityPart;

class CityMovement : public silk::Component {
public:
    std::vector<silk::Ref<CityPart>> _cityParts;
    silk::Vector3 _offset;

    static void describe(silk::Describe<CityMovement>& d);

    void onStart() override;

    void MoveCityPart(CityPart* cityPart);
};
