/*
 * Gives testers a panel, opened by holding several fingers on the screen, that sets coins and
 * moves between levels. onFrame times the hold and shows the panel. SkipLevel and JumpToLevel each
 * work out an index, store it in the settings under the name in LevelSaveStr, and pass it to
 * loadLevel, which checks it against the level list and loads the scene. Because both write the
 * same setting, a skip continues from the last jump.
 */
#include "game/debug/vemro_cheater.h"

#include <limits>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/settings.h"
#include "game/core/save/first_copy.h"
#include "game/core/levels_loader.h"
#include "game/core/save/save_data.h"
#include "game/debug/level_index_text.h"
#include "game/debug/panel_notice.h"

SILK_COMPONENT(VemroCheater);

silk::Ref<VemroCheater> VemroCheater::mInstance;

void VemroCheater::describe(silk::Describe<VemroCheater>& d) {
    d.field("LevelSaveStr", &VemroCheater::LevelSaveStr);
    d.field("OprateNode", &VemroCheater::OprateNode);
    d.field("LevelNumInput", &VemroCheater::LevelNumInput);
    d.field("levelsLoader", &VemroCheater::levelsLoader);
    d.field("mTimeCount", &VemroCheater::mTimeCount);
    d.field("MessageText", &VemroCheater::MessageText);
    d.op("Close", &VemroCheater::Close);
    d.op("SkipLevel", &VemroCheater::SkipLevel);
    d.op("JumpToLevel", &VemroCheater::JumpToLevel);
    d.op("AddGold", &VemroCheater::AddGold);
    d.op("NoAds", &VemroCheater::NoAds);
}

void VemroCheater::onCreate() { keepFirstCopy(*this, mInstance); }

void VemroCheater::onDestroy() { releaseFirstCopy(*this, mInstance); }

void VemroCheater::onFrame() {
    // A touch in its Ended phase is still listed but no longer counts as down: two held fingers
    // and one just lifted give 2. With no input object the count stays 0, which resets the timer.
    int down = 0;
    if (const silk::Input* in = silk::Input::find(world()))
        for (const silk::Touch& t : in->touches()) down += t.phase != silk::TouchPhase::Ended;
    if (down < kFingersToOpen) {
        // The hold must be unbroken; one frame with too few fingers starts the timing again from
        // zero.
        mTimeCount = 0;
        return;
    }
    mTimeCount += world().clock().deltaTime;
    // The timer is not reset on opening, so the panel is switched on in every further frame of the
    // hold. Close therefore lasts only once enough fingers have been lifted.
    if (mTimeCount >= kSecondsToOpen)
        if (silk::GameObject* panel = OprateNode.get()) panel->setActive(true);
}

void VemroCheater::Close() {
    if (silk::GameObject* panel = OprateNode.get()) panel->setActive(false);
}

void VemroCheater::AddGold() {
    // Replaces the amount instead of adding to it, so a second press changes nothing and a larger
    // sum is lowered. Only memory changes here; the file gets the value at the next save.
    SaveData::globalMoneyCount = kGold;
    panelNotice(*this, MessageText, silk::log::Level::Info, "金币已设为 " + std::to_string(kGold),
                "coins set to " + std::to_string(kGold));
}

void VemroCheater::NoAds() {}

// The pointer refers to the loader's own list and is valid only as long as the loader is. A null
// result has already been reported, so the caller just returns.
const std::vector<std::string>* VemroCheater::levels() {
    if (LevelsLoader* loader = levelsLoader.get()) return &loader->levels;
    panelNotice(*this, MessageText, silk::log::Level::Error, "没有关卡列表",
                "levelsLoader is not set; there is no level list to load from");
    return nullptr;
}

// A false result stops only the storing; both callers go on to load the level.
bool VemroCheater::levelSaveNameSet() {
    if (!LevelSaveStr.empty()) return true;
    silk::log::error(gameObject().path(), ": VemroCheater.LevelSaveStr is empty; its level index is not stored");
    return false;
}

void VemroCheater::loadLevel(int index) {
    const std::vector<std::string>* list = levels();
    if (!list) return;
    const int count = static_cast<int>(list->size());
    // The index was handled by the caller before this check, so a refusal does not undo what was
    // stored. With 10 levels and 9 stored, a skip stores 10 and loads nothing.
    if (index < 0 || index >= count) {
        panelNotice(*this, MessageText, silk::log::Level::Warning,
                    "已记下序号 " + std::to_string(index) + "，但只有 " + std::to_string(count) + " 个关卡，未加载",
                    "level index " + std::to_string(index) + " stored; the list has " + std::to_string(count) +
                        " level(s), nothing is loaded");
        return;
    }
    const std::string& name = (*list)[index];
    panelNotice(*this, MessageText, silk::log::Level::Info, "加载关卡 " + std::to_string(index) + "：" + name,
                "loading level " + std::to_string(index) + " (\"" + name + "\")");
    world().loadScene(name);
}

void VemroCheater::SkipLevel() {
    silk::Settings& settings = silk::Settings::instance();
    // With no name or no stored value the start is 0, so the first skip goes to index 1, the
    // second level in the list.
    const int stored = LevelSaveStr.empty() ? 0 : settings.getInt(LevelSaveStr, 0);
    // Adding one to the largest int would overflow, which is undefined for signed numbers, so this
    // case leaves before the addition.
    if (stored == std::numeric_limits<int>::max()) {
        panelNotice(*this, MessageText, silk::log::Level::Error, "记下的序号已到上限",
                    "the stored level index is the largest there is; nothing is skipped");
        return;
    }
    const int next = stored + 1;
    if (levelSaveNameSet()) settings.setInt(LevelSaveStr, next);
    loadLevel(next);
}

void VemroCheater::JumpToLevel() {
    silk::ui::InputField* field = LevelNumInput.get();
    // An empty field is ignored without a message; other text that cannot be read gets one below.
    if (!field || field->text().empty()) return;
    LevelIndexText read = readLevelIndexText(field->text());
    if (!read.ok) {
        panelNotice(*this, MessageText, silk::log::Level::Error, read.panelMessage, read.logReason + "; nothing is loaded");
        return;
    }
    // Stored before loading so that SkipLevel carries on from here: after a jump to 7, the next
    // skip goes to 8.
    if (levelSaveNameSet()) silk::Settings::instance().setInt(LevelSaveStr, read.index);
    loadLevel(read.index);
}
