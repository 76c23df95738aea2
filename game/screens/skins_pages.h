#pragma once
// Builds the swiped pages of skins that the collection and the new-skin offers share: a page from the
// page template for every `perPage` skins (the page's child 1 holds its entries), an entry from the
// entry template for each skin, a marker per page for the swiper, then the pages put side by side.
// Pages are named Page1, Page2, ..., markers Marker1, ..., and entries Skin<catalogue index>, so a
// script or the built-in player can tap them by path.

#include <functional>
#include <vector>

#include "engine/data/asset.h"
#include "game/core/skin.h"

namespace silk {
class Component;
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace silk

class PageSwiper;

namespace skins_pages {

struct Build {
    silk::Component& owner;  // the screen: its world, and its name in errors
    const char* ownerType;
    PageSwiper* swiper;
    silk::ui::RectTransform* pagesHolder;
    silk::ui::RectTransform* markersHolder;
    const silk::TemplateRef& pageTemplate;
    const silk::TemplateRef& entryTemplate;
    const silk::TemplateRef& markerTemplate;
};

// Calls `made` with each new entry and its skin, in order. Returns the number of pages.
int build(const Build& b, const std::vector<Skin>& skins, int perPage,
          const std::function<void(silk::GameObject& entry, const Skin& skin)>& made);

}  // namespace skins_pages
