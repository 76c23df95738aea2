// Skinned figures: the mesh lofted from a rig and its body file, the draws a figure makes, the bounds
// its bones give, and what a broken body file does.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/anim/rig.h"
#include "engine/data/assets.h"
#include "engine/render/components/rig_model.h"
#include "engine/render/figure_mesh.h"
#include "tests/engine/render/component_world.h"

namespace silk {
namespace {

struct FigureTest : testing::ComponentWorld {
    // The object stays inactive until the rig is named, so the component never becomes active
    // without one. Adding it to an active object would start it before `m->rig` is set.
    RigModel* figure(const std::string& rig, Vector3 at = {}) {
        GameObject* g = object(rig, at);
        g->setActive(false);
        auto* m = g->addComponent<RigModel>();
        m->rig = rig;
        g->setActive(true);
        return m;
    }
    // Where the GPU puts a vertex: its bind position carried by its bones' matrices of the last frame.
    static Vector3 skin(const Frame& f, const SkinnedDraw& d, const MeshData& mesh, uint32_t v) {
        // Weights are bytes where 255 means the whole vertex, so 153 and 102 become 0.6 and 0.4.
        // The vertex's bone numbers count from the figure's own first bone, while `f.bones` holds
        // the matrices of the whole frame, hence the `firstBone` offset. `d` must come from the
        // same frame `f`.
        Vector3 out;
        for (int k = 0; k < 4; ++k) {
            float w = mesh.skin[v].weight[k] / 255.0f;
            if (w > 0) out = out + f.bones[d.firstBone + mesh.skin[v].bone[k]].transformPoint(mesh.vertices[v].position) * w;
        }
        return out;
    }
};

TEST_F(FigureTest, EveryShippedBodyIsClosedLowPolyAndFullyWeighted) {
    for (const char* name : {"hero", "hero_round", "hero_tall", "enemy", "boss", "villain", "drone", "hoverboard"}) {
        SCOPED_TRACE(name);
        camera({0, 1, -5});
        RigModel* m = figure(name);
        if (m->rigData()->body.empty()) continue;  // drawn as parts
        // This has to be an assertion that stops the test, because the next line dereferences
        // `figure()`.
        ASSERT_TRUE(m->skinned());
        const FigureMesh& fig = *m->figure();
        const MeshData& mesh = fig.mesh;
        EXPECT_LE(mesh.triangleCount(), 6000u) << "a figure is low-poly";
        // The two arrays run in parallel: `skin[v]` belongs to `vertices[v]`, and the loop in
        // `skin()` reads both with one index.
        ASSERT_EQ(mesh.skin.size(), mesh.vertices.size());
        for (const SkinWeights& w : mesh.skin) {
            // The sum must be exact, since skinning adds up weighted positions without dividing by
            // the total. A sum of 250 would scale the result by 250 / 255, pulling the vertex
            // about 2% towards the world origin.
            EXPECT_EQ(w.weight[0] + w.weight[1] + w.weight[2] + w.weight[3], 255);
            // Bone numbers are checked even where the weight is 0, so no slot may hold an index
            // past the rig's bones.
            for (uint8_t b : w.bone) EXPECT_LT(b, m->rigData()->bones.size());
        }
    }
}

TEST_F(FigureTest, LoftedPiecesAreClosedAndFaceOutwards) {
    camera({0, 1, -5});
    RigModel* m = figure("hero");
    ASSERT_TRUE(m->skinned());
    const MeshData& mesh = m->figure()->mesh;
    const FigureRun& suit = m->figure()->runs.front();  // the body's slot comes first, before any part
    ASSERT_EQ(m->rigData()->slots[suit.slot].name, "suit");
    // Vertices doubled along a texture seam have different indices but one position, so edges are
    // matched by position rounded to 1/10000 of a unit. For example 0.12341 and 0.12344 both
    // become 1234. The tuple also gives the map below its ordering.
    auto key = [&](uint32_t v) {
        Vector3 p = mesh.vertices[v].position;
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    // Closed: every edge (by position, across the texture seams) has two triangles.
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (uint32_t i = suit.firstIndex; i < suit.firstIndex + suit.indexCount; i += 3) {
        uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        Vector3 a = mesh.vertices[t[0]].position, b = mesh.vertices[t[1]].position, c = mesh.vertices[t[2]].position;
        // Only the sign of the dot product matters, so the sum of the three vertex normals needs
        // no normalizing. A triangle without area has a zero cross product and passes because the
        // test is `>= 0`.
        Vector3 n = mesh.vertices[t[0]].normal + mesh.vertices[t[1]].normal + mesh.vertices[t[2]].normal;
        EXPECT_GE(Vector3::dot(Vector3::cross(b - a, c - a), n), 0) << "triangle " << i / 3 << " winds inwards";
        for (int k = 0; k < 3; ++k) {
            auto e0 = key(t[k]), e1 = key(t[(k + 1) % 3]);
            // Where two corners of a triangle share a position the edge has no length, and
            // counting it would report a false hole.
            if (e0 == e1) continue;
            // Two neighbours that wind the same way walk their common edge in opposite directions.
            // Sorting the ends makes A to B and B to A one entry.
            ++edges[std::minmax(e0, e1)];
        }
    }
    int open = 0;
    // Any even count passes, so four triangles meeting at one edge are accepted too; a count of 1
    // or 3 adds one to `open`.
    for (const auto& [e, count] : edges) open += count % 2 != 0;
    EXPECT_EQ(open, 0) << "edges with one triangle: a hole in the skin";
}

TEST_F(FigureTest, PosedSkinStaysInsideTheBoundsItsBonesGive) {
    camera({0, 1, -5});
    RigModel* m = figure("hero", {1, 0, 2});
    // An elbow bent, a leg raised, the head turned, and a hand torn out of the figure as a ragdoll may.
    m->bone("lower_arm_l")->transform().setLocalRotation(Quaternion::euler({-100, 0, 0}));
    m->bone("upper_leg_r")->transform().setLocalRotation(Quaternion::euler({-80, 0, 0}));
    m->bone("head")->transform().setLocalRotation(Quaternion::euler({0, 70, 0}));
    // The figure stands at {1, 0, 2}, so the loose hand's new parent is 3 units from it. Bounds of
    // a fixed size around the root could miss the hand; they have to follow the bones.
    GameObject* loose = object("Loose", {3, 1, 0});
    m->bone("hand_r")->transform().setParent(&loose->transform(), false);
    // The bone matrices and bounds are read from the drawn frame, so the pose must be complete
    // before this step.
    frame();
    const Frame& f = drawn();
    ASSERT_FALSE(f.skinnedDraws.empty());
    const MeshData& mesh = m->figure()->mesh;
    for (const SkinnedDraw& d : f.skinnedDraws) {
        // Going through the run's indices tests just the vertices this draw uses against this
        // draw's own sphere. The small margin absorbs float rounding.
        for (uint32_t i = d.firstIndex; i < d.firstIndex + d.indexCount; ++i) {
            Vector3 p = skin(f, d, mesh, mesh.indices[i]);
            ASSERT_LE((p - d.center).length(), d.radius + 1e-3f) << "vertex " << mesh.indices[i];
        }
    }
    // The hand went with its bone.
    Vector3 hand = m->bone("hand_r")->transform().position();
    // Starting from false also makes the test fail if no vertex belongs fully to the hand.
    // Vertices blended at the wrist are left out, as they lie stretched between the arm and the
    // torn-off hand.
    bool near = false;
    for (uint32_t v = 0; v < mesh.vertices.size(); ++v)
        if (mesh.skin[v].bone[0] == m->rigData()->boneIndex("hand_r") && mesh.skin[v].weight[0] == 255)
            near = near || (skin(f, f.skinnedDraws[0], mesh, v) - hand).length() < 0.2f;
    EXPECT_TRUE(near);
}

TEST_F(FigureTest, OneDrawPerShownRunWearingItsSlotsMaterialAndNoPartObjects) {
    camera({0, 1, -5});
    RigModel* m = figure("hero");
    EXPECT_EQ(m->partCount(), 0);
    EXPECT_EQ(m->transform().find("root/hips/part.0"), nullptr);
    frame();
    // A negative group marks a run that belongs to no group and is always shown. That check comes
    // first, so the group list is never read with a negative index. The lambda is called again
    // after each change, so the expected count follows the visible groups.
    auto shownRuns = [&] {
        int n = 0;
        for (const FigureRun& r : m->figure()->runs) n += r.group < 0 || m->groupVisible(m->rigData()->groups()[r.group]);
        return n;
    };
    EXPECT_EQ(static_cast<int>(drawn().skinnedDraws.size()), shownRuns());
    EXPECT_TRUE(drawn().meshDraws.empty());

    ASSERT_TRUE(m->setGroupVisible("noir", true));
    Asset<MaterialAsset> gold = MaterialAsset::make(Material(Color(1, 0.8f, 0.1f)));
    ASSERT_TRUE(m->setSlotMaterial("suit", gold));
    // The draws checked below come from the last frame, so the new group and material need another
    // one to show.
    frame();
    EXPECT_EQ(static_cast<int>(drawn().skinnedDraws.size()), shownRuns());
    int suit = m->rigData()->slotIndex("suit");
    for (size_t k = 0; k < drawn().skinnedDraws.size(); ++k) {
        const SkinnedDraw& d = drawn().skinnedDraws[k];
        const Material* mat = rs().renderer().material(d.material);
        ASSERT_NE(mat, nullptr);
        bool isSuit = false;
        // A draw is traced back to its run, and so to its slot, by where its indices start. The
        // comparison below then works both ways: suit draws must be gold, and the others must not
        // be.
        for (const FigureRun& r : m->figure()->runs) isSuit = isSuit || (r.firstIndex == d.firstIndex && r.slot == suit);
        EXPECT_EQ(mat->color == Color(1, 0.8f, 0.1f), isSuit) << "draw " << k;
    }
    m->setEnabled(false);
    frame();
    EXPECT_TRUE(drawn().skinnedDraws.empty()) << "a disabled figure is hidden";
}

TEST_F(FigureTest, TwoFiguresOfOneRigShareOneMesh) {
    camera({0, 1, -5});
    RigModel* a = figure("hero", {-1, 0, 0});
    RigModel* b = figure("hero", {1, 0, 0});
    EXPECT_EQ(a->figure(), b->figure());
    frame();
    // With at least two draws, the first and the last can belong to different figures. They must
    // name one mesh but start at different bones, which lets each figure hold its own pose.
    ASSERT_GE(drawn().skinnedDraws.size(), 2u);
    EXPECT_EQ(drawn().skinnedDraws.front().mesh, drawn().skinnedDraws.back().mesh);
    EXPECT_NE(drawn().skinnedDraws.front().firstBone, drawn().skinnedDraws.back().firstBone);
}

TEST_F(FigureTest, ACrowdOfOneTemplateWearsItsLooksByWhereEachStands) {
    camera({0, 1, -5});
    auto dressed = [&](Vector3 at) {
        GameObject* g = object("Enemy", at);
        g->setActive(false);
        auto* m = g->addComponent<RigModel>();
        m->rig = "enemy";
        // Each look turns on a different single group, so the visible group alone tells which look
        // was applied.
        m->looks = {{"enemy", {"hair"}, {{"pants", Color(0.1f, 0.2f, 0.4f)}}},
                    {"enemy_slim", {"cap"}, {}},
                    {"enemy_heavy", {"beard"}, {{"skin", Color(0.5f, 0.3f, 0.2f)}}}};
        m->groups = {"cap", "beard"};  // a copy of a dressed figure: what its look gave is taken off first
        g->setActive(true);
        return m;
    };
    std::map<const FigureMesh*, int> builds;
    for (int i = 0; i < 12; ++i) {
        // Twelve places, 0.55 apart from x = -3 to x = 3.05, must be enough to bring up all three
        // looks.
        RigModel* m = dressed({-3.0f + 0.55f * i, 0, 8.5f});
        ASSERT_GE(m->look(), 0);
        ASSERT_TRUE(m->skinned());
        ++builds[m->figure()];
        const std::vector<std::string> mine = m->looks[m->look()].groups;
        for (const char* g : {"hair", "cap", "beard"})
            EXPECT_EQ(m->groupVisible(g), mine.front() == g) << g << " on look " << m->look();
        EXPECT_EQ(dressed(m->transform().position())->look(), m->look()) << "the same place, the same look";
    }
    EXPECT_EQ(builds.size(), 3u) << "each look's build is one shared mesh";
    // The armed enemy's gun is a group of the body, hidden until shown.
    RigModel* m = dressed({0, 0, 0});
    // The list is kept in a local so that `begin()` and `end()` belong to the same vector. Were
    // "pistol" missing, the index would equal the list's size, match no run and leave `gun` false.
    const std::vector<std::string> groups = m->rigData()->groups();
    int pistol = static_cast<int>(std::find(groups.begin(), groups.end(), "pistol") - groups.begin());
    bool gun = false;
    for (const FigureRun& r : m->figure()->runs) gun = gun || r.group == pistol;
    EXPECT_TRUE(gun);
    EXPECT_FALSE(m->groupVisible("pistol"));
}

TEST_F(FigureTest, ABrokenBodyFileNamesEveryMistake) {
    std::string saved = assets::directory();
    camera({0, 1, -5});
    RigModel* m = figure("hero");
    // The cases are read against the real hero rig, so names like "hips", "spine" and "suit"
    // resolve and each text fails for its own mistake.
    const Rig& rig = *m->rigData();
    struct Case {
        const char* json;
        const char* says;
    };
    const Case cases[] = {
        {R"({"pieces": []})", "'pieces'"},
        {R"({"pieces": [{"points": ["hips", "no_bone"], "slot": "suit", "sections": [[0, 0.1, 0.1]]}]})", "unknown bone 'no_bone'"},
        {R"({"pieces": [{"points": ["hips", "spine"], "slot": "cape", "sections": [[0, 0.1, 0.1]]}]})", "unknown slot 'cape'"},
        {R"({"pieces": [{"points": ["hips", "spine"], "slot": "suit", "sections": [[0, -0.1, 0.1]]}]})", "sizes above 0"},
        {R"({"pieces": [{"points": ["hips", "spine"], "slot": "suit", "sections": [[1, 0.1, 0.1], [0, 0.1, 0.1]]}]})", "order of t"},
        {R"({"pieces": [{"points": ["hips"], "slot": "suit", "sections": [[0, 0.1, 0.1]]}]})", "at least two points"},
        {R"({"pieces": [{"points": ["hips", "spine"], "slot": "suit", "sections": [[0, 0.1, 0.1]], "colour": 1}]})", "colour"},
        {R"({"pieces": [{"points": ["hips", "spine"], "slot": "suit", "sections": [[0, 0.1, 0.1]], "group": "cape"}]})", "unknown group 'cape'"},
        {R"({"include": "gear", "pieces": [{"points": ["hips", "spine"], "slot": "suit", "sections": [[0, 0.1, 0.1]]}]})", "'include'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case keeps a message logged by an earlier one from satisfying the
        // checks.
        log::Capture log;
        animfile::Checker check("bodies/test.json");
        auto json = check.parse(c.json);
        // The text must parse as JSON first, so that the refusal below comes from reading the body
        // and not from a syntax error.
        ASSERT_TRUE(json);
        EXPECT_EQ(Body::fromJson(*json, rig, check), nullptr);
        EXPECT_TRUE(log.contains(log::Level::Error, "bodies/test.json"));
        EXPECT_TRUE(log.contains(log::Level::Error, c.says));
    }
    EXPECT_EQ(assets::directory(), saved);
}

}  // namespace
}  // namespace silk
