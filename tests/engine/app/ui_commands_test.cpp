// The UI script commands: tap-ui taps the centre of an element through the real input path, text
// types into an input field, and missing or inactive elements fail the script.
#include "engine/app/ui_commands.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace silk {
namespace {

class UiCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        Input::of(world).setScreenSize(540, 960);
        // The tap-ui and text commands have to be registered before a script that uses them is
        // run.
        addUiScriptCommands(runner);
        GameObject* canvas = world.createObject("Panel");
        canvas->addComponent<ui::RectTransform>();
        canvas->addComponent<ui::Canvas>();
        start = element("Start", canvas, {300, 120}, {200, -500});
        start->addComponent<ui::Image>();
        auto* b = start->addComponent<ui::Button>();
        b->onClick.addPermanentListener([this] { ++clicks; });
        GameObject* field = element("Level", canvas, {400, 80}, {0, 300});
        field->addComponent<ui::Image>();
        // The label is a child of the field, which also gives the failure test an object,
        // Panel/Level/Text, that exists but has no input field.
        GameObject* label = element("Text", field, {400, 80}, {});
        input = field->addComponent<ui::InputField>();
        input->setTextComponent(label->addComponent<ui::Text>());
        input->setContentType(ui::ContentType::IntegerNumber);
    }
    GameObject* element(const char* name, GameObject* parent, Vector2 size, Vector2 at) {
        GameObject* o = world.createObject(name, &parent->transform());
        auto* r = o->addComponent<ui::RectTransform>();
        r->setSizeDelta(size);
        r->setAnchoredPosition(at);
        return o;
    }
    // Runs a script for at most 30 frames, stopping early once it is idle or has failed. One more
    // frame follows so the world can act on the last input before the test looks. The result is
    // false both when loading fails and when a line fails, with the reason in error.
    bool run(const std::string& script, std::string& error) {
        if (!runner.load(script, "ui.script", error)) return false;
        for (int i = 0; i < 30 && !runner.idle() && !runner.failed(); ++i) {
            runner.beforeFrame();
            world.frame(1.0f / 60.0f);
        }
        world.frame(1.0f / 60.0f);
        error = runner.error();
        return !runner.failed();
    }

    World world;
    // Declared after the world it refers to, so it is built later and destroyed first.
    ScriptRunner runner{world};
    GameObject* start = nullptr;
    ui::InputField* input = nullptr;
    int clicks = 0;
};

TEST_F(UiCommandsTest, TapUiClicksTheElementEachTime) {
    std::string error;
    // Two taps on the same spot must count as two clicks, so the second has to wait until the
    // first has been released.
    ASSERT_TRUE(run("tap-ui Panel/Start\ntap-ui Panel/Start\n", error)) << error;
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiCommandsTest, TextTypesIntoTheFieldAndEndsTheEdit) {
    std::string ended;
    input->onEndEdit.addPermanentListener([&](const std::string& s) { ended = s; });
    // The field starts filled, so typing that was added to the old text would give something other
    // than "12".
    input->setText("99");
    std::string error;
    ASSERT_TRUE(run("text Panel/Level 12\ntap-ui Panel/Start\n", error)) << error;
    EXPECT_EQ(input->text(), "12");
    EXPECT_EQ(ended, "12");
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiCommandsTest, MissingInactiveAndWrongElementsFailTheScript) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"tap-ui Panel/Nowhere\n", "no object \"Panel/Nowhere\""},
        {"tap-ui Panel/Start\n", "is not active"},
        {"text Panel/Level/Text 5\n", "has no input field"},
        {"tap-ui\n", "expects 1 argument"},
    };
    // Only the second case needs this: Start exists but can't be tapped, which must be told apart
    // from an object that is not there.
    start->setActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A runner for each case keeps one failure from carrying over to the next, and leaves the
        // fixture's own runner unfailed for the last check.
        ScriptRunner fresh{world};
        addUiScriptCommands(fresh);
        std::string error;
        ASSERT_TRUE(fresh.load(c.script, "ui.script", error)) << error;
        // No world frame is run: these failures come from the line itself, before any input is
        // played.
        fresh.beforeFrame();
        EXPECT_TRUE(fresh.failed());
        EXPECT_NE(fresh.error().find(c.message), std::string::npos) << fresh.error();
    }
    // A field the tap cannot reach does not take the typing, and the script says so.
    input->setInteractable(false);
    std::string error;
    EXPECT_FALSE(run("text Panel/Level 7\n", error));
    EXPECT_NE(error.find("did not take the typing"), std::string::npos) << error;
}

}  // namespace
}  // namespace silk
