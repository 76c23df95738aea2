/*
 * Registers the two references under their field names; the component holds them for others and
 * does nothing itself.
 */
#include "game/screens/chests_screen_references.h"

#include "game/screens/keys_count_panel.h"

SILK_COMPONENT(ChestsScreenReferences);

void ChestsScreenReferences::describe(silk::Describe<ChestsScreenReferences>& d) {
    d.field("chestsScreen", &ChestsScreenReferences::chestsScreen);
    d.field("keysCountPanel", &ChestsScreenReferences::keysCountPanel);
}
