/*
 * Carries out the commands of the testers' panel on the scene around it. Each command looks up
 * what it needs when it is pressed, so a scene that lacks the part gets a notice, a log line or no
 * effect instead of a crash. Level loading and replay saving answer through panelNotice, on the
 * panel and in the log. The forced look is the one result kept outside the scene: ChangeMaterial
 * stores it in SaveData, and onStart of the next scene's screen reads it back.
 */
#include "game/debug/debug_screen.h"

#include "engine/app/recorder.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
// Before joystick.h, whose inline knob setter needs the whole class.
#include "engine/ui/rect_transform.h"
#include "engine/ui/joystick.h"
#include "game/core/element_entry.h"
#include "game/core/global_config.h"
#include "game/core/levels_loader.h"
#include "game/core/position_follower.h"
#include "game/core/save/save_data.h"
#include "game/core/spider_skins.h"
#include "game/debug/level_index_text.h"
#include "game/debug/panel_notice.h"

SILK_COMPONENT(DebugScreen);

void DebugScreen::describe(silk::Describe<DebugScreen>& d) {
    d.field("_levelsLoader", &DebugScreen::_levelsLoader);
    d.field("_levelInput", &DebugScreen::_levelInput);
    d.field("_debugMenu", &DebugScreen::_debugMenu);
    d.field("_messageText", &DebugScreen::_messageText);
    d.op("ShowDebugMenu", &DebugScreen::ShowDebugMenu);
    d.op("HideDebugMenu", &DebugScreen::HideDebugMenu);
    d.op("LoadLevel", &DebugScreen::LoadLevel);
    d.op("ChangeMaterial", &DebugScreen::ChangeMaterial);
    d.op("OpenAllWebs", &DebugScreen::OpenAllWebs);
    d.op("EnableUI", &DebugScreen::EnableUI);
    d.op("SaveReplay", &DebugScreen::SaveReplay);
}

void DebugScreen::onStart() {
    // Hiding comes first but does not end the call, so the forced look below is still applied
    // while the panel is already inactive.
    gameObject().setActive(false);
    if (SaveData::globalLastSelectedSpidermaterial != SaveData::kNoForcedSkin)
        ChangeMaterial(SaveData::globalLastSelectedSpidermaterial);
}

void DebugScreen::ShowDebugMenu() {
    if (silk::GameObject* menu = _debugMenu.get()) menu->setActive(true);
}

void DebugScreen::HideDebugMenu() {
    if (silk::GameObject* menu = _debugMenu.get()) menu->setActive(false);
}

void DebugScreen::LoadLevel() {
    // An unset input field counts as empty text, which the reader refuses like any other text that
    // is not a number.
    const std::string text = _levelInput ? _levelInput->text() : std::string();
    LevelIndexText read = readLevelIndexText(text);
    // The text is judged before the level list is looked up, so a typing mistake is reported even
    // in a scene without a list.
    if (!read.ok) {
        panelNotice(*this, _messageText, silk::log::Level::Error, read.panelMessage, read.logReason + "; nothing is loaded");
        return;
    }
    LevelsLoader* loader = _levelsLoader.get();
    if (!loader) {
        panelNotice(*this, _messageText, silk::log::Level::Error, "没有关卡列表",
                    "_levelsLoader is not set; there is no level list to load from");
        return;
    }
    const int count = static_cast<int>(loader->levels.size());
    if (read.index >= count) {
        panelNotice(*this, _messageText, silk::log::Level::Error,
                    "没有序号为 " + std::to_string(read.index) + " 的关卡（共 " + std::to_string(count) + " 个）",
                    "there is no level " + std::to_string(read.index) + " in a list of " + std::to_string(count) +
                        "; nothing is loaded");
        return;
    }
    const std::string& name = loader->levels[read.index];
    panelNotice(*this, _messageText, silk::log::Level::Info, "加载关卡 " + std::to_string(read.index) + "：" + name,
                "loading level " + std::to_string(read.index) + " (\"" + name + "\")");
    world().loadScene(name);
}

void DebugScreen::ChangeMaterial(int number) {
    // The enum has a fixed 32-bit base, so the cast itself is defined for any int; 3, for example,
    // becomes Noir. The value is not checked against the list of looks here.
    if (SpiderSkins* rig = world().findObjectOfType<SpiderSkins>()) rig->SetSkin(static_cast<SpiderSkinType>(number));
    else silk::log::warning(gameObject().path(), ": DebugScreen.ChangeMaterial(", number, "): no hero rig in the scene");
    // Stored even when the scene has no rig, so the look can still appear in a later scene that
    // has both a rig and a debug screen. When onStart makes the call, this writes back the value
    // it has just read.
    SaveData::globalLastSelectedSpidermaterial = number;
}

void DebugScreen::OpenAllWebs() {
    GlobalConfig* config = world().findObjectOfType<GlobalConfig>();
    // Checked before anything is changed: without a GlobalConfig the entries are left as they are
    // too, so the flag and the entries do not end up disagreeing.
    if (!config) {
        silk::log::error(gameObject().path(), ": DebugScreen.OpenAllWebs: the scene has no GlobalConfig");
        return;
    }
    // The flag records the choice on the config, while the loop updates the entries that exist
    // already.
    config->openAllElements = true;
    for (ElementEntry* entry : world().findObjectsOfType<ElementEntry>()) entry->SetOpened();
}

namespace {

// Switches the drawing components, not their objects, so the objects keep their active state. No
// earlier state is remembered: enabling turns on every image and text found, including one that
// was off before the hiding.
void enableGraphics(const silk::GameObject& root, bool enable) {
    for (silk::ui::Image* image : root.getComponentsInChildren<silk::ui::Image>(true)) image->setEnabled(enable);
    for (silk::ui::Text* text : root.getComponentsInChildren<silk::ui::Text>(true)) text->setEnabled(enable);
}

}  // namespace

// Works outwards from the panel's own place in the scene: first the objects beside it, then a
// follower canvas, then the stick. Objects that carry a DebugScreen are passed over, so the tester
// keeps the panel needed to switch the interface back on.
void DebugScreen::EnableUI(bool enable) {
    silk::GameObject& self = gameObject();
    std::vector<silk::GameObject*> siblings;
    // A panel under a parent has that parent's children as siblings; a panel at the top level has
    // the scene's roots instead. Either list includes the panel itself, which the loop below
    // filters out.
    if (silk::Transform* parent = self.transform().parent()) {
        for (const auto& child : parent->gameObject().children()) siblings.push_back(child.get());
    } else if (silk::Scene* scene = self.scene()) {
        for (const auto& root : scene->roots()) siblings.push_back(root.get());
    }
    for (silk::GameObject* sibling : siblings)
        if (sibling != &self && !sibling->getComponent<DebugScreen>()) enableGraphics(*sibling, enable);

    // A follower can sit on something that is not interface, so its graphics are touched only when
    // the same object also has a Canvas.
    if (PositionFollower* follower = world().findObjectOfType<PositionFollower>())
        if (follower->gameObject().getComponent<silk::ui::Canvas>()) enableGraphics(follower->gameObject(), enable);

    // The stick's own image is its touch area and stays; what is drawn on it fades out, colour kept.
    if (silk::ui::Joystick* stick = world().findObjectOfType<silk::ui::Joystick>())
        for (silk::ui::Image* image : stick->gameObject().getComponentsInChildren<silk::ui::Image>(true))
            if (&image->gameObject() != &stick->gameObject()) image->setAlpha(enable ? 1.0f : 0.0f);
}

void DebugScreen::SaveReplay() {
    silk::Recorder* recording = silk::Recorder::active();
    // An empty path stands for both failures, no active recorder and a failed write. The panel
    // shows the same text for either; the log text tells them apart by whether a recorder was
    // found.
    const std::string path = recording ? recording->flight().write("saved from the debug screen") : std::string();
    if (path.empty()) {
        panelNotice(*this, _messageText, silk::log::Level::Warning, "回放未能保存",
                    recording ? "the replay could not be written (the log says why)" : "this run keeps no replay");
        return;
    }
    panelNotice(*this, _messageText, silk::log::Level::Info, "回放已保存：" + path, "replay saved to " + path);
}
