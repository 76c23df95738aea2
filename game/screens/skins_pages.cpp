/*
 * Makes pages, entries and markers in one pass and hands each entry to the caller as soon as it
 * exists. The swiper is optional: it gets the page count first, the markers as they are made, and
 * the call to place the pages last, when they all exist.
 */
#include "game/screens/skins_pages.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/page_swiper.h"

namespace skins_pages {

int build(const Build& b, const std::vector<Skin>& skins, int perPage,
          const std::function<void(silk::GameObject& entry, const Skin& skin)>& made) {
    const std::string who = b.owner.gameObject().path() + ": " + b.ownerType;
    // Checked before the first instantiate, so a missing piece leaves nothing half built.
    if (!b.pageTemplate || !b.entryTemplate || !b.markerTemplate || !b.pagesHolder || !b.markersHolder) {
        silk::log::error(who, ": the page, skin or marker template or a holder is not set; no pages are built");
        return 0;
    }
    silk::World& world = b.owner.world();
    const int count = static_cast<int>(skins.size());
    // Rounds up: 13 skins at 6 to a page give (13 + 5) / 6 = 3 pages, and no skins give 0. perPage
    // must be above 0.
    const int pages = (count + perPage - 1) / perPage;
    if (b.swiper) b.swiper->totalPages = pages;
    for (int p = 0; p < pages; ++p) {
        silk::GameObject* page = world.instantiate(*b.pageTemplate.prototype, &b.pagesHolder->transform());
        page->setName("Page" + std::to_string(p + 1));
        silk::Transform* slots = page->transform().childCount() > 1 ? page->transform().child(1) : nullptr;
        if (!slots) silk::log::error(who, ": the page template has no second child to hold its skins");
        for (int j = p * perPage; j < count && j < p * perPage + perPage; ++j) {
            // The page stays empty but still gets its marker below, so pages and markers keep the
            // same count.
            if (!slots) break;
            silk::GameObject* entry = world.instantiate(*b.entryTemplate.prototype, slots);
            entry->setName("Skin" + std::to_string(skins[j].numberInCollection));
            made(*entry, skins[j]);
        }
        silk::GameObject* marker = world.instantiate(*b.markerTemplate.prototype, &b.markersHolder->transform());
        marker->setName("Marker" + std::to_string(p + 1));
        if (auto* image = marker->getComponent<silk::ui::Image>(); image && b.swiper) b.swiper->pagesToggles.emplace_back(image);
    }
    if (b.swiper) b.swiper->SetPagesPositions();
    return pages;
}

}  // namespace skins_pages
