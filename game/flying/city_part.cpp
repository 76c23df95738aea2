/*
 * Reports the hero's entry into this block's trigger to its CityMovement, passing itself so the
 * street knows which block he reached.
 */
#include "game/flying/city_part.h"

#include "engine/core/log.h"
#include "engine/physics/components/collider.h"
#include "game/flying/character_flying.h"
#include "game/flying/city_movement.h"

SILK_COMPONENT(CityPart);

void CityPart::describe(silk::Describe<CityPart>& d) {
    d.field("_cityMovement", &CityPart::_cityMovement);
}

void CityPart::onCreate() {
    if (!_cityMovement) silk::log::error(gameObject().path(), ": CityPart._cityMovement is not set; the street ends here");
}

void CityPart::onTriggerEnter(silk::Collider& other) {
    // Only an object carrying CharacterFlying itself counts; other colliders leave the street
    // alone.
    if (!other.gameObject().getComponent<CharacterFlying>()) return;
    if (CityMovement* movement = _cityMovement.get()) movement->MoveCityPart(this);
}
