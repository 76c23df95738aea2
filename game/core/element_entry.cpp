/*
 * Registers SetOpened as a named operation that dispatches to the derived entry.
 */
#include "game/core/element_entry.h"

SILK_COMPONENT(ElementEntry);

void ElementEntry::describe(silk::Describe<ElementEntry>& d) { d.op("SetOpened", &ElementEntry::SetOpened); }
