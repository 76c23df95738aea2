// Scene and template files: any text is either built whole or refused with the file and the reason,
// never half; what is built goes into a world, is copied as a template would be, runs a frame and
// dumps as the `dump` script command writes it.
//
// The game's component types are not linked here: the fuzz type below has a field of every kind the
// loader reads (numbers, vectors, colours, curves, enums, arrays, records, references to objects and
// components, templates, events), and the shipped scenes' own types are reported as unknown, which
// still takes the loader through their objects, templates and overrides.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/data/asset.h"
#include "engine/data/assets.h"
#include "engine/data/dump.h"
#include "engine/data/scene_loader.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

enum class FuzzKind { First, Second, Third };

struct FuzzRecord {
    int count = 0;
    std::string label;
    std::vector<float> values;
    silk::Ref<silk::GameObject> target;
    static void describe(silk::Describe<FuzzRecord>& d) {
        d.field("count", &FuzzRecord::count).field("label", &FuzzRecord::label);
        d.field("values", &FuzzRecord::values).field("target", &FuzzRecord::target);
    }
};

class FuzzThing : public silk::Component {
public:
    int number = 0;
    float amount = 0;
    bool flag = false;
    std::string text;
    silk::Vector2 v2;
    silk::Vector3 v3;
    silk::Vector4 v4;
    silk::Quaternion turn;
    silk::Color colour;
    silk::Curve curve;
    FuzzKind kind = FuzzKind::First;
    std::vector<int> numbers;
    std::vector<std::string> names;
    silk::Ref<silk::GameObject> object;
    silk::Ref<FuzzThing> other;
    std::vector<silk::Ref<silk::GameObject>> objects;
    std::vector<silk::Ref<FuzzThing>> others;
    FuzzRecord record;
    std::vector<FuzzRecord> records;
    silk::TemplateRef prefab;
    silk::Event<> onFire;
    silk::Event<int> onCount;
    int fired = 0;

    void Fire() { ++fired; }
    void Take(int n) { fired += n & 1; }
    void Say(std::string s) { fired += s.empty() ? 0 : 1; }

    static void describe(silk::Describe<FuzzThing>& d) {
        d.field("number", &FuzzThing::number).field("amount", &FuzzThing::amount).field("flag", &FuzzThing::flag);
        d.field("text", &FuzzThing::text).field("v2", &FuzzThing::v2).field("v3", &FuzzThing::v3).field("v4", &FuzzThing::v4);
        d.field("turn", &FuzzThing::turn).field("colour", &FuzzThing::colour).field("curve", &FuzzThing::curve);
        d.field("kind", &FuzzThing::kind).field("numbers", &FuzzThing::numbers).field("names", &FuzzThing::names);
        d.field("object", &FuzzThing::object).field("other", &FuzzThing::other).field("objects", &FuzzThing::objects);
        d.field("others", &FuzzThing::others).field("record", &FuzzThing::record).field("records", &FuzzThing::records);
        d.field("prefab", &FuzzThing::prefab).field("onFire", &FuzzThing::onFire).field("onCount", &FuzzThing::onCount);
        d.op("Fire", &FuzzThing::Fire).op("Take", &FuzzThing::Take).op("Say", &FuzzThing::Say);
    }
    void onStart() override {
        onFire.invoke();
        onCount.invoke(number);
        // A curve read from a file is evaluated anywhere, also outside its keys.
        (void)curve.evaluate(amount);
    }
};

// A derived type takes over its base's fields.
class FuzzChild : public FuzzThing {
public:
    float extra = 0;
    static void describe(silk::Describe<FuzzChild>& d) { d.base<FuzzThing>().field("extra", &FuzzChild::extra); }
};

}  // namespace

SILK_ENUM(FuzzKind, "First", "Second", "Third");
SILK_COMPONENT(FuzzThing);
SILK_COMPONENT(FuzzChild);

namespace {

// Templates named by the inputs are looked up here: the fuzz type's own, beside a scene that uses
// every field.
constexpr const char* kFuzzAssets = SILK_FIXTURE_DIR "/../fuzz/assets";

// One small scene per field and per object key: a mutation of a small input lands on its value far
// more often than one somewhere in a whole level.
void writeSmallSeeds(const std::string& dir) {
    const std::pair<const char*, const char*> fields[] = {
        {"number", "3"}, {"amount", "0.5"}, {"flag", "true"}, {"text", "\"x\""}, {"v2", "[1, 2]"},
        {"v3", "[1, 2, 3]"}, {"v4", "[1, 2, 3, 4]"}, {"turn", "[0, 90, 0]"}, {"colour", "\"#FF0000\""},
        {"curve", "[[0, 0], [1, 1, 0.5, 0.5]]"}, {"kind", "\"Second\""}, {"numbers", "[1, 2]"}, {"names", "[\"a\"]"},
        {"object", "\"a\""}, {"other", "\"a\""}, {"objects", "[\"a\", \"a/C\"]"}, {"others", "[\"a\"]"},
        {"record", "{\"count\": 1, \"target\": \"a\"}"}, {"records", "[{\"count\": 1}, {\"values\": [2]}]"},
        {"prefab", "\"templates/fuzz_prefab.json\""},
        {"onFire", "[{\"target\": \"a\", \"component\": \"FuzzThing\", \"op\": \"Fire\"}]"},
        {"onCount", "[{\"target\": \"a\", \"component\": \"FuzzThing\", \"op\": \"Take\", \"arg\": 2}]"},
    };
    for (const auto& [name, value] : fields)
        fuzz::writeFile(dir, std::string("field_") + name + ".json",
                        std::string(R"({"objects": [{"id": "a", "name": "A", "children": [{"name": "C"}], "components": [{"type": "FuzzThing", "fields": {")") +
                            name + "\": " + value + "}}]}]}");
    const std::pair<const char*, const char*> keys[] = {
        {"layer", "3"}, {"tag", "\"Player\""}, {"active", "false"}, {"position", "[1, 2, 3]"},
        {"rotation", "[0, 90, 0]"}, {"scale", "[2, 2, 2]"},
    };
    for (const auto& [name, value] : keys)
        fuzz::writeFile(dir, std::string("key_") + name + ".json",
                        std::string(R"({"objects": [{"name": "A", ")") + name + "\": " + value + "}]}");
    fuzz::writeFile(dir, "override.json",
                    R"({"objects": [{"template": "templates/fuzz_prefab.json", "name": "T", "overrides": [{"path": "Part", "component": "FuzzChild", "fields": {"extra": 1}}]}]})");
}

void writeSeeds(const std::string& dir) {
    writeSmallSeeds(dir);
    fuzz::copyTree(SILK_SOURCE_ASSET_DIR "/scenes", dir, ".json");
    fuzz::copyTree(SILK_SOURCE_ASSET_DIR "/templates", dir, ".json");
    fuzz::copyTree(SILK_FIXTURE_DIR, dir, ".json");
    fuzz::copyTree(kFuzzAssets, dir, ".json");
}

bool mentionsFile(const silk::LoadReport& report) {
    for (const std::string& e : report.errors)
        if (e.find(".json") == std::string::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    silk::assets::setDirectory(kFuzzAssets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    silk::LoadReport templateReport;
    std::unique_ptr<silk::GameObject> root = silk::loadTemplateText(text, "templates/Fuzz.json", templateReport);
    fuzz::require(root ? templateReport.ok() : !templateReport.ok(), "a template built with errors, or refused without one");
    fuzz::require(mentionsFile(templateReport), "a template error without its file");

    silk::LoadReport sceneReport;
    std::unique_ptr<silk::Scene> scene = silk::loadSceneText(text, "scenes/Fuzz.json", "Fuzz", sceneReport);
    fuzz::require(scene ? sceneReport.ok() : !sceneReport.ok(), "a scene built with errors, or refused without one");
    fuzz::require(mentionsFile(sceneReport), "a scene error without its file");
    // SILK_FUZZ_SHOW=1 prints why an input is refused: for checking that seeds load.
    static const bool show = std::getenv("SILK_FUZZ_SHOW") != nullptr;
    if (show && !scene && !root) std::fprintf(stderr, "refused: %s\n", sceneReport.summary().c_str());
    if (!scene && !root) return 0;

    silk::World world;
    if (scene) world.attachScene(std::move(scene));
    if (root) {
        world.instantiate(*root);
        world.instantiate(*root);
    }
    world.frame(1.0f / 60.0f);
    (void)silk::dumpWorld(world).dump(2);
    for (FuzzThing* t : world.findObjectsOfType<FuzzThing>(true)) {
        if (silk::GameObject* o = t->object.get()) world.destroy(o);
    }
    world.frame(1.0f / 60.0f);
    return 0;
}
