#pragma once
// The testers' debug screen: a panel in a scene's main canvas, opened by two taps on a hidden button
// (DebugMenuButton). It loads a level scene by its index in the level list, forces one of the hero's
// looks for the rest of the run, opens every elemental web, and hides or shows the scene's interface
// for clean pictures, and writes the flight recorder's last minute of input as a replay file.
//
// A forced look (SaveData::globalLastSelectedSpidermaterial) is run-only state: it is never saved,
// GlobalConfig leaves the selected skin off while it is set, and every debug screen puts it back on
// the scene's rig before its first frame. So a scene kind shows a forced look only if it carries a
// debug screen: the lobby does, and every level kind's base template does (templates/debug_screen.json).
//
// The panel must be active in the scene file: it hides itself before its first frame.
//
// Scene use: its buttons → LoadLevel, ChangeMaterial(look), OpenAllWebs, EnableUI(bool), SaveReplay,
// HideDebugMenu.

#include "engine/core/describe.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

class LevelsLoader;

class DebugScreen : public silk::Component {
public:
    silk::Ref<LevelsLoader> _levelsLoader;
    silk::Ref<silk::ui::InputField> _levelInput;
    silk::Ref<silk::GameObject> _debugMenu;
    // Where the panel says what it did or why it refused the typed index (may be unset).
    silk::Ref<silk::ui::Text> _messageText;

    static void describe(silk::Describe<DebugScreen>& d);

    void onStart() override;

    void ShowDebugMenu();
    void HideDebugMenu();
    void LoadLevel();
    // `number` is a SpiderSkinType value, not a catalogue index.
    void ChangeMaterial(int number);
    void OpenAllWebs();
    void EnableUI(bool enable);
    // The flight recorder's replay file into the data folder; the panel says where.
    void SaveReplay();
};
