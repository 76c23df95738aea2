// A secret input field keeps what was typed out of dumps, in the field and in the label showing it.
#include <gtest/gtest.h>

#include "engine/data/dump.h"
#include "engine/data/scene_loader.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace {

// Scene JSON holding one input field and the label it writes to goes through the loader into a
// fresh world. The field is then given a value, one frame runs, and the world's dump is searched
// for that value. The flag is spliced in as a bare true or false, so the two runs differ in
// nothing else.
std::string sceneWith(bool secret) {
    return std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"id": "f", "name": "Id", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "InputField", "fields": {"secret": )") + (secret ? "true" : "false") + R"(, "textComponent": "f/Text"}}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})";
}

TEST(SecretField, TypedTextNeverReachesADump) {
    for (bool secret : {false, true}) {
        silk::LoadReport report;
        auto scene = silk::loadSceneText(sceneWith(secret), "secret.json", "S", report);
        ASSERT_TRUE(scene) << report.summary();
        silk::World world;
        world.attachScene(std::move(scene));
        auto* field = world.findObjectOfType<silk::ui::InputField>();
        field->setText("11010519491231002X");
        world.frame(1.0f / 60);
        std::string dump = silk::dumpWorld(world).dump();
        // Comparing with the flag checks both ways: the plain run must find the number, which
        // shows the search can find it at all, and the secret run must not.
        EXPECT_EQ(dump.find("11010519491231002X") == std::string::npos, secret) << (secret ? "secret" : "plain");
        if (secret) {
            EXPECT_NE(dump.find("<hidden>"), std::string::npos);
        }
    }
}

}  // namespace
