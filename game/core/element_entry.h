#pragma once
// An entry of a level's elemental-web selector as code outside the level kind sees it. The debug
// screen opens every element at once (GlobalConfig.openAllElements) and then has each entry of the
// scene show itself open; it knows no level kind, so it reaches the entries through this type.
//
// The web-fighting selector's entry derives from this class instead of silk::Component, calls
// d.base<ElementEntry>() first in its describe (that registers SetOpened, and lets the search by this
// type find it), and implements SetOpened as its own "show as open".

#include "engine/core/describe.h"

class ElementEntry : public silk::Component {
public:
    virtual void SetOpened() = 0;

    static void describe(silk::Describe<ElementEntry>& d);
};
