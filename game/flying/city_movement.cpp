/*
 * Keeps a street going by moving the block behind the hero past the last one. onStart measures the
 * step between the first two blocks once, and MoveCityPart, called from CityPart's trigger, reuses
 * it for each move. The blocks must therefore be evenly spaced and onStart must have run first.
 */
#include "game/flying/city_movement.h"

#include "engine/core/log.h"
#include "game/flying/city_part.h"

SILK_COMPONENT(CityMovement);

void CityMovement::describe(silk::Describe<CityMovement>& d) {
    d.field("_cityParts", &CityMovement::_cityParts);
    d.field("_offset", &CityMovement::_offset);
}

void CityMovement::onStart() {
    if (_cityParts.size() < 2 || !_cityParts[0] || !_cityParts[1]) {
        silk::log::error(gameObject().path(), ": CityMovement needs at least two city parts; the street will not move");
        return;
    }
    _offset = _cityParts[1]->transform().position() - _cityParts[0]->transform().position();
}

void CityMovement::MoveCityPart(CityPart* cityPart) {
    const size_t count = _cityParts.size();
    // Starts at 1 because element 0 has no block behind it; entering that one, or an unlisted
    // block, changes nothing.
    size_t k = 1;
    while (k < count && _cityParts[k].get() != cityPart) ++k;
    if (k >= count) return;
    const silk::Ref<CityPart> moved = _cityParts[k - 1];
    const silk::Ref<CityPart> last = _cityParts[count - 1];
    if (moved && last) moved->transform().setPosition(last->transform().position() + _offset);
    // Entering B in the row A, B, C gives k = 1 and leaves B, C, A.
    _cityParts[count - 1] = moved;
    _cityParts[k - 1] = _cityParts[k];
    _cityParts[k] = last;
}
