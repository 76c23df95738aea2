// The assets library keeps what it loads by the file's absolute path and empties itself when the asset
// folder changes: two folders with the same relative paths (tests/fixtures/asset_folders) never serve
// each other's templates or assets, loaded at once or in the background.
#include <gtest/gtest.h>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/data/asset.h"
#include "engine/data/assets.h"
#include "engine/data/scene_loader.h"

using namespace silk;

namespace {

// An asset kind of a file's first line; it loads anywhere, so a background load reads it on its worker.
struct Word {
    std::string text;

    static std::shared_ptr<Word> read(const std::string& file, std::string& error) {
        std::string body;
        if (!assets::readText(file, body, error)) return nullptr;
        auto w = std::make_shared<Word>();
        w->text = body.substr(0, body.find('\n'));
        return w;
    }
    static void registerKind() {
        AssetLoader<Word>::kind = "word";
        AssetLoader<Word>::load = [](const std::string& path, std::string& error) { return read(path, error); };
        AssetPrefetch::add<Word>("words/", [](const std::string&, const std::string& file, std::string& error) {
            return read(file, error);
        });
    }
};

class Reader : public Component {
public:
    Asset<Word> word;
    TemplateRef thing;
    static void describe(Describe<Reader>& d) {
        d.field("word", &Reader::word);
        d.field("thing", &Reader::thing);
    }
};

}  // namespace
SILK_COMPONENT(Reader);

namespace {

constexpr float kFrame = 1.0f / 60;

// The template copied in by name, and the word and template held by a field.
const char* kScene = R"({"objects": [
  {"template": "templates/thing.json"},
  {"name": "Reader", "components": [{"type": "Reader", "fields": {"word": "words/word.txt", "thing": "templates/thing.json"}}]}
]})";

struct Seen {
    std::string copy;   // the name of the template's copy in the scene
    std::string word;   // the Reader's word
    std::string thing;  // the name of the Reader's template
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.copy << ", " << s.word << ", " << s.thing << "}";
}

enum class How { AtOnce, InTheBackground };

Seen loadScene(How how) {
    World world;
    world.setSceneSource(std::make_unique<TextSceneSource>(std::map<std::string, std::string>{
        {"Start", R"({"objects": []})"}, {"S", kScene}}));
    world.setSceneLoadPacing({0, 0, true});
    EXPECT_TRUE(world.loadScene("Start"));
    world.frame(kFrame);
    if (how == How::AtOnce) {
        EXPECT_TRUE(world.loadScene("S"));
    } else {
        auto load = world.loadSceneAsync("S");
        for (int i = 0; i < 20 && !load->isDone(); ++i) world.frame(kFrame);
        EXPECT_TRUE(load->isDone() && !load->failed());
    }
    world.frame(kFrame);
    Seen seen;
    if (Scene* scene = world.activeScene())
        for (const auto& root : scene->roots())
            if (root->name() != "Reader") seen.copy = root->name();
    if (auto* reader = world.findObjectOfType<Reader>()) {
        if (reader->word) seen.word = reader->word->text;
        if (reader->thing) seen.thing = reader->thing.prototype->name();
    }
    return seen;
}

const Seen kFirst{"FirstThing", "first", "FirstThing"};
const Seen kSecond{"SecondThing", "second", "SecondThing"};

class AssetFolders : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        saved_ = assets::directory();
        Word::registerKind();
    }
    void TearDown() override {
        assets::setDirectory(saved_);
        log::setEcho(true);
    }
    static std::string folder(const char* name) { return std::string(SILK_FIXTURE_DIR) + "/asset_folders/" + name; }

private:
    std::string saved_;
};

TEST_F(AssetFolders, AChangeOfFolderServesTheNewFoldersFiles) {
    // A background load learns from the main thread what is loaded already; it must not take the
    // other folder's files for its own.
    const std::pair<How, How> cases[] = {
        {How::AtOnce, How::AtOnce},
        {How::AtOnce, How::InTheBackground},
        {How::InTheBackground, How::AtOnce},
        {How::InTheBackground, How::InTheBackground},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(testing::Message() << "first " << int(before) << ", then " << int(after));
        assets::setDirectory(folder("first"));
        EXPECT_EQ(loadScene(before), kFirst);
        assets::setDirectory(folder("second"));
        EXPECT_EQ(loadScene(after), kSecond);
        // And back: the first folder's files are read again, not remembered from before.
        assets::setDirectory(folder("first"));
        EXPECT_EQ(loadScene(after), kFirst);
    }
}

TEST_F(AssetFolders, OneFileNamedInAnyWayIsOneEntry) {
    assets::setDirectory(folder("first"));
    LoadReport report;
    GameObject* thing = loadTemplate("templates/thing.json", report);
    ASSERT_TRUE(thing) << report.summary();
    std::string error;
    const std::shared_ptr<Word> word = AssetLoader<Word>::get("words/word.txt", error);
    ASSERT_TRUE(word) << error;
    const std::string spellings[] = {"templates/../templates/thing.json", "./templates/thing.json",
                                     folder("first") + "/templates/thing.json"};
    for (const std::string& path : spellings) {
        SCOPED_TRACE(path);
        EXPECT_EQ(loadTemplate(path, report), thing);
    }
    EXPECT_EQ(AssetLoader<Word>::get(folder("first") + "/words/./word.txt", error), word);
    // The same folder set again, spelled otherwise, is no change: nothing is read again.
    assets::setDirectory(folder("first") + "/../first/");
    EXPECT_EQ(loadTemplate("templates/thing.json", report), thing);
    EXPECT_EQ(AssetLoader<Word>::get("words/word.txt", error), word);
    EXPECT_TRUE(report.ok()) << report.summary();
}

TEST_F(AssetFolders, WhatAWorldHoldsOutlivesAChangeOfFolder) {
    assets::setDirectory(folder("first"));
    World world;
    world.setSceneSource(std::make_unique<TextSceneSource>(std::map<std::string, std::string>{{"S", kScene}}));
    ASSERT_TRUE(world.loadScene("S"));
    world.frame(kFrame);
    auto* reader = world.findObjectOfType<Reader>();
    ASSERT_TRUE(reader && reader->thing && reader->word);
    assets::setDirectory(folder("second"));
    // The prototype is retired, not destroyed: copies made from it now are still the first folder's.
    GameObject* copy = world.instantiate(*reader->thing.prototype, Vector3{}, Quaternion::identity());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "FirstThing");
    EXPECT_EQ(reader->word->text, "first");
    LoadReport report;
    GameObject* fresh = loadTemplate("templates/thing.json", report);
    ASSERT_TRUE(fresh) << report.summary();
    EXPECT_EQ(fresh->name(), "SecondThing");
}

}  // namespace
