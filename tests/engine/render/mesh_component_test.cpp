// Mesh renderers and the assets they draw with: placement, batching by shared handles, material and
// mesh files (good, bad and missing), scene files, and run-time material changes.
#include "engine/render/components/mesh_renderer.h"

#include <filesystem>

#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"
#include "engine/render/null_renderer.h"
#include "tests/engine/render/component_world.h"

namespace silk {
namespace {

using MeshRendererTest = testing::ComponentWorld;

// Rotation and scale leave rounding error in a composed matrix, so an exact comparison could fail
// on correct results.
bool near(const Matrix4& a, const Matrix4& b) { return a.approximately(b, 1e-4f); }

// The world matrix is followed through one parented object: place and turn come from the transform
// chain, while size goes in as an extra scale on the draw alone.
TEST_F(MeshRendererTest, DrawsAtItsObjectScaledToItsSizeAndFollowsEveryMove) {
    camera();
    GameObject* parent = object("Parent", {1, 2, 3});
    MeshRenderer* m = box("Child", {0, 0, 0});
    m->gameObject().transform().setParent(&parent->transform(), false);
    m->gameObject().transform().setLocalPosition({0, 1, 0});
    m->size = {2, 3, 4};
    frame();
    ASSERT_EQ(drawn().meshDraws.size(), 1u);
    // Parent (1, 2, 3) plus local (0, 1, 0) gives (1, 3, 3), and size fills the scale part.
    EXPECT_TRUE(near(drawn().meshDraws[0].world, Matrix4::trs({1, 3, 3}, {}, {2, 3, 4})));

    // The parent moves twice between frames, and turns: the child's matrix must follow all of it.
    parent->transform().setPosition({5, 0, 0});
    // No frame runs between the two moves, so only the final place may show: x must come out as 6,
    // with no trace of 5.
    parent->transform().setPosition({6, 0, 0});
    parent->transform().setRotation(Quaternion::euler(0, 90, 0));
    frame();
    // A turn about Y leaves the child's offset (0, 1, 0) unchanged, so its place is (6, 0, 0) +
    // (0, 1, 0) = (6, 1, 0). The size is applied before the turn, along the child's own axes.
    Matrix4 expected = Matrix4::trs({6, 1, 0}, Quaternion::euler(0, 90, 0), {2, 3, 4});
    EXPECT_TRUE(near(drawn().meshDraws[0].world, expected));

    // Nothing moves here; a change of size alone has to reach the next frame's matrix.
    m->size = {1, 1, 1};
    frame();
    EXPECT_TRUE(near(drawn().meshDraws[0].world, Matrix4::trs({6, 1, 0}, Quaternion::euler(0, 90, 0))));

    m->setEnabled(false);
    frame();
    EXPECT_TRUE(drawn().meshDraws.empty());
}

// Handles are compared rather than contents, since draws can only be grouped when their mesh and
// material handles are equal. The objects stand 2 apart along x so that each draw can be traced
// back to its renderer.
TEST_F(MeshRendererTest, SharedShapesAndColoursAndMaterialFilesBatchOnOneHandle) {
    camera();
    MeshRenderer* a = box("A", {0, 0, 0}, Color::red());
    MeshRenderer* b = box("B", {2, 0, 0}, Color::red());
    b->size = {5, 1, 0.5f};
    MeshRenderer* c = box("C", {4, 0, 0}, Color::blue());
    MeshRenderer* thin = box("Thin", {6, 0, 0});
    thin->setShape(MeshShape::Capsule, {0.2f, 1.0f, 0.2f});
    MeshRenderer* fat = box("Fat", {8, 0, 0});
    fat->setShape(MeshShape::Capsule, {0.5f, 1.0f, 0.5f});
    MeshRenderer* bigFat = box("BigFat", {10, 0, 0});
    // Width to height is 1.0 / 2.0 = 0.5, the same as Fat's 0.5 / 1.0, so the two differ by scale
    // alone. Thin's 0.2 / 1.0 is another shape and needs a mesh of its own.
    bigFat->setShape(MeshShape::Capsule, {1.0f, 2.0f, 1.0f});
    MeshRenderer* g1 = box("Gold1", {12, 0, 0});
    MeshRenderer* g2 = box("Gold2", {14, 0, 0});
    g1->setMaterial(std::string("materials/coin_gold.json"));
    // The path is given to each renderer separately, so sharing must come from the path and not
    // from an asset object passed around.
    g2->setMaterial(std::string("materials/coin_gold.json"));
    frame();
    // Finds a renderer's draw in the last frame by its world position, so two objects in one place
    // would be confused. With no match it records a failure and returns a default draw, which lets
    // the remaining checks run.
    auto drawOf = [&](MeshRenderer* m) {
        for (const MeshDraw& d : drawn().meshDraws)
            if ((d.world.position() - m->transform().position()).length() < 1e-4f) return d;
        ADD_FAILURE() << m->gameObject().name() << " not drawn";
        return MeshDraw{};
    };
    EXPECT_EQ(drawOf(a).material, drawOf(b).material) << "one colour, one material";
    EXPECT_NE(drawOf(a).material, drawOf(c).material);
    EXPECT_EQ(drawOf(a).mesh, drawOf(b).mesh) << "boxes of any size share the unit box";
    EXPECT_NE(drawOf(thin).mesh, drawOf(fat).mesh) << "a capsule's caps stay round, so its mesh depends on its proportions";
    EXPECT_EQ(drawOf(fat).mesh, drawOf(bigFat).mesh) << "same proportions, same mesh";
    EXPECT_EQ(drawOf(g1).material, drawOf(g2).material) << "one material file, one renderer material";
    const Material* gold = rs().renderer().material(drawOf(g1).material);
    ASSERT_NE(gold, nullptr);
    EXPECT_GT(gold->color.r, 0.9f);
    EXPECT_GT(gold->emission.r, 0.0f);
    // Each capsule still reaches its own extents.
    Bounds unit = rs().renderer().meshInfo(drawOf(thin).mesh)->bounds;
    // The mesh's full extent is carried through the matrix as a direction, so Thin's place at x =
    // 6 does not enter into it. The result must be the size asked for, 0.2 wide and 1 high,
    // however mesh and matrix share the scaling.
    Vector3 reach = drawOf(thin).world.transformDirection(unit.max - unit.min);
    EXPECT_NEAR(reach.x, 0.2f, 1e-3f);
    EXPECT_NEAR(reach.y, 1.0f, 1e-3f);
}

// The folder itself is the list, so a new material file is covered without a change here. A failed
// load does not stop the loop, so one run reports each bad file with its reason.
TEST_F(MeshRendererTest, EveryShippedMaterialFileLoads) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets::path("materials"))) {
        if (entry.path().extension() != ".json") continue;
        std::string rel = "materials/" + entry.path().filename().string();
        std::string error;
        Asset<MaterialAsset> m = Asset<MaterialAsset>::load(rel, error);
        EXPECT_TRUE(m) << rel << ": " << error;
        ++files;
    }
    // Without a minimum, an empty folder would pass the loop with nothing checked.
    EXPECT_GE(files, 10);
    std::string error;
    EXPECT_TRUE(Asset<MaterialAsset>::load("materials/glass.json", error)->material.transparent());
    EXPECT_TRUE(Asset<MaterialAsset>::load("materials/web.json", error)->material.unlit);
    // Figures and props take the stylised look; sets keep the smooth light and no outline.
    const Material& suit = Asset<MaterialAsset>::load("materials/suit_default.json", error)->material;
    EXPECT_EQ(suit.bands, 3);
    EXPECT_GT(suit.rim, 0);
    EXPECT_TRUE(suit.outlined());
    const Material& set = Asset<MaterialAsset>::load("materials/kit_concrete.json", error)->material;
    EXPECT_EQ(set.bands, 0);
    EXPECT_FALSE(set.outlined());
}

TEST_F(MeshRendererTest, BadMaterialFilesNameTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Limits are tried from both sides: bands takes 0, 2 or 3, so 4 and 1 both fail; rim fails at
    // 1.5 and -0.1, outline at 20 and -1. The two huge numbers fail at different stages: 1e400 is
    // too large for a double, so the JSON itself does not parse, while 1e300 parses but does not
    // fit a float and is refused as a colour value.
    const Case cases[] = {
        {R"({"colour": "#FF0000"})", "colour: unknown field"},
        {R"({"color": "red"})", "color: expected a colour"},
        {R"({"unlit": 1})", "unlit: expected true or false"},
        {R"({"transparent": true, "additive": true})", "additive: a material is either"},
        {R"({"texture": "sprites/none_such.png"})", "texture: cannot load texture"},
        {R"({"bands": 4})", "bands: a light ramp has 0 (smooth), 2 or 3 bands, not 4"},
        {R"({"bands": 1})", "bands: a light ramp has 0"},
        {R"({"rim": 1.5})", "rim: a rim light goes from 0 to 1"},
        {R"({"rim": -0.1})", "rim: a rim light goes from 0 to 1"},
        {R"({"outline": -1})", "outline: an outline is 0 to 8 pixels wide"},
        {R"({"outline": 20})", "outline: an outline is 0 to 8 pixels wide"},
        {R"({"outline": "thick"})", "outline: expected"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"color": )", "not a JSON object: parse error at line 1, column 11"},
        {R"({"color": [1e400, 0, 0]})", "not a JSON object: at byte 16: number overflow parsing '1e400'"},
        {R"({"color": [1, 1e300, 0]})", "color: in a colour, expected a finite number, got 1e+300"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from the one before cannot satisfy the checks.
        std::string error;
        EXPECT_EQ(MaterialAsset::parse(c.text, "materials/broken.json", error), nullptr) << c.text;
        EXPECT_NE(error.find("materials/broken.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

// A bad path set while the game runs must not lose the object: it is still drawn, in a colour that
// stands out, and the log names both object and file.
TEST_F(MeshRendererTest, AMissingMaterialAtRunTimeIsLoggedAndShowsMagenta) {
    camera();
    MeshRenderer* m = box("Crate", {});
    // Capturing starts before the material is set, so the error is caught whether it is logged
    // there or during the frame.
    log::Capture log;
    m->setMaterial(std::string("materials/no_such_material.json"));
    frame();
    EXPECT_TRUE(log.contains(log::Level::Error, "Crate"));
    EXPECT_TRUE(log.contains(log::Level::Error, "materials/no_such_material.json"));
    ASSERT_EQ(drawn().meshDraws.size(), 1u);
    const Material* shown = rs().renderer().material(drawn().meshDraws[0].material);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->color, Color(1, 0, 1));
}

// The same mistake is treated more strictly in a scene file than at run time: a missing material
// fails the whole load instead of showing magenta.
TEST_F(MeshRendererTest, SceneFilesSetTheFieldsAndFailOnABadMaterialPath) {
    const char* good = R"({"objects": [
        {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "main": true}}]},
        {"name": "Coin", "components": [{"type": "MeshRenderer", "fields":
            {"shape": "Cylinder", "size": [1, 0.1, 1], "material": "materials/coin_gold.json", "castShadows": false}}]}
    ]})";
    LoadReport report;
    std::unique_ptr<Scene> scene = loadSceneText(good, "scenes/Coins.json", "Coins", report);
    ASSERT_TRUE(scene) << report.summary();
    // The scene brings its own main camera, so this test does not call camera() first.
    world.attachScene(std::move(scene));
    frame();
    ASSERT_EQ(drawn().meshDraws.size(), 1u);
    EXPECT_FALSE(drawn().meshDraws[0].castShadows);
    EXPECT_FLOAT_EQ(drawn().camera.fieldOfView, 50);
    auto* coin = world.findByPath("Coin")->getComponent<MeshRenderer>();
    EXPECT_EQ(coin->shape, MeshShape::Cylinder);
    EXPECT_EQ(coin->material.path(), "materials/coin_gold.json");

    const char* bad = R"({"objects": [
        {"name": "Crate", "components": [{"type": "MeshRenderer", "fields": {"material": "materials/missing.json"}}]}
    ]})";
    LoadReport badReport;
    EXPECT_FALSE(loadSceneText(bad, "scenes/Bad.json", "Bad", badReport));
    // The report has to lead an author to the mistake: scene file, object, field and the path that
    // failed.
    std::string text = badReport.summary();
    EXPECT_NE(text.find("scenes/Bad.json"), std::string::npos) << text;
    EXPECT_NE(text.find("Crate"), std::string::npos) << text;
    EXPECT_NE(text.find("material"), std::string::npos) << text;
    EXPECT_NE(text.find("materials/missing.json"), std::string::npos) << text;
}

TEST_F(MeshRendererTest, ChangingASharedMaterialUpdatesItsHandleInPlace) {
    camera();
    Asset<MaterialAsset> paint = MaterialAsset::make(Material(Color::red()));
    MeshRenderer* a = box("A", {});
    MeshRenderer* b = box("B", {2, 0, 0});
    a->setMaterial(paint);
    b->setMaterial(paint);
    frame();
    MaterialHandle h = drawn().meshDraws[0].material;
    paint->material.color = Color::green();
    // The line above is a plain write to a field; this call announces it, and the next frame must
    // show the new colour under the old handle.
    paint->changed();
    frame();
    EXPECT_EQ(drawn().meshDraws[0].material, h);
    EXPECT_EQ(drawn().meshDraws[1].material, h);
    EXPECT_EQ(rs().renderer().material(h)->color, Color::green());

    a->setColor(Color::red());
    frame();
    // B still draws with h, so this check relies on A's draw coming first in the list.
    EXPECT_NE(drawn().meshDraws[0].material, h) << "back to a plain colour";
}

TEST_F(MeshRendererTest, MeshFilesMergeTheirPartsAndReportMistakes) {
    std::string error;
    auto mesh = MeshAsset::parse(R"({"parts": [
        {"shape": "Box", "size": [2, 4, 2], "position": [0, 2, 0], "color": "#FF0000"},
        {"shape": "Cone", "size": [2, 1, 2], "position": [0, 4.5, 0]}
    ]})", "meshes/tower.json", error);
    ASSERT_TRUE(mesh) << error;
    // The box is 4 high around y = 2 and spans 0 to 4; the cone is 1 high around 4.5 and spans 4
    // to 5. Merged, they reach from 0 to 5, and the width of 2 gives x up to 1.
    Bounds b = mesh->data.bounds();
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    EXPECT_NEAR(b.max.y, 5, 1e-4f);
    EXPECT_NEAR(b.max.x, 1, 1e-4f);
    // Part colours are stored in the vertices, and the first part's vertices come first. The
    // six-digit colour gets full alpha.
    EXPECT_EQ(mesh->data.vertices.front().color, (Color32{255, 0, 0, 255}));

    camera();
    MeshRenderer* m = box("Tower", {});
    m->setMesh(Asset<MeshAsset>("meshes/tower.json", mesh));
    m->size = {9, 9, 9};  // ignored: the file has its own size
    frame();
    ASSERT_EQ(drawn().meshDraws.size(), 1u);
    // Had size been used, the matrix would carry a scale of 9.
    EXPECT_TRUE(near(drawn().meshDraws[0].world, Matrix4::identity()));
    EXPECT_NEAR(rs().renderer().meshInfo(drawn().meshDraws[0].mesh)->bounds.max.y, 5, 1e-4f);

    struct Case {
        // A string and not a pointer, because the last case is joined together at run time and a
        // pointer into that temporary would dangle.
        std::string text;
        const char* fragment;
    };
    // Mistakes inside a part are reported with its index, counted from 0. The last case opens 200
    // arrays inside the object, past the nesting limit of 128.
    const Case cases[] = {
        {R"({"parts": []})", "parts: a mesh needs at least one part"},
        {R"({"parts": [{"shape": "Pyramid"}]})", "parts[0].shape: unknown value"},
        {R"({"parts": [{"shape": "None"}]})", "parts[0].shape: a part needs a shape"},
        {R"({"parts": [{"size": [1, 2]}]})", "parts[0].size"},
        {R"({"bits": []})", "bits: unknown field"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1e300, 1]}]})", "parts[0].size: in a Vector3, expected a finite number"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1e400, 1]}]})", "not a JSON object: at byte 45: number overflow"},
        {R"({"parts": )" + std::string(200, '[') + std::string(200, ']') + "}", "not a JSON object: nested deeper than 128"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(MeshAsset::parse(c.text, "meshes/bad.json", why), nullptr) << c.text;
        // The reason must follow directly after the file name and a colon, which is stricter than
        // the material test, where the two may stand anywhere in the message.
        EXPECT_NE(why.find("meshes/bad.json: " + std::string(c.fragment)), std::string::npos) << c.text << " -> " << why;
    }
}

}  // namespace
}  // namespace silk
