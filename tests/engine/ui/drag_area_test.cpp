// Drag events: begin once the finger passes the threshold, then one event per move, end on release,
// each carrying where the finger went down and where it is.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/drag_area.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

TEST(DragAreaTest, BeginMovesAndEndCarryPressAndCurrentPositions) {
    UiWorld w({540, 960});
    GameObject* root = w.canvas();
    GameObject* strip = w.panel("Pages", root, {1000, 600});
    auto* area = strip->addComponent<DragArea>();
    std::vector<char> kinds;
    std::vector<PointerEvent> events;
    auto record = [&](char k) {
        return [&, k](const PointerEvent& e) {
            kinds.push_back(k);
            events.push_back(e);
        };
    };
    area->onBeginDrag.addPermanentListener(record('b'));
    area->onDrag.addPermanentListener(record('d'));
    area->onEndDrag.addPermanentListener(record('e'));

    Vector2 start{270, 480};
    w.press(start);
    w.frames();
    w.move({start.x - 3, start.y});  // under the threshold
    w.frames();
    EXPECT_TRUE(kinds.empty());
    w.move({start.x - 60, start.y});
    w.frames();
    w.move({start.x - 100, start.y + 10});
    w.frames();
    EXPECT_TRUE(area->dragging());
    w.release({start.x - 100, start.y + 10});
    w.frames();
    EXPECT_EQ(kinds, std::vector<char>({'b', 'd', 'd', 'e'}));
    EXPECT_FALSE(area->dragging());
    for (const PointerEvent& e : events) EXPECT_EQ(e.pressPosition, start);
    EXPECT_EQ(events[0].position, Vector2(start.x - 60, start.y));
    EXPECT_EQ(events[2].delta, Vector2(-40, 10));
    EXPECT_EQ(events.back().position, Vector2(start.x - 100, start.y + 10));
    EXPECT_FLOAT_EQ(events.back().pixelsPerUnit, 0.5f);  // a 540-pixel window shows 1080 units
    EXPECT_EQ(events[0].hit, strip);
}

}  // namespace
}  // namespace silk::ui::test
