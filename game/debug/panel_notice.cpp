/*
 * Puts a notice on the panel's label, if one is set, and writes its log wording either way.
 */
#include "game/debug/panel_notice.h"

void panelNotice(const silk::Component& who, const silk::Ref<silk::ui::Text>& label, silk::log::Level level,
                 const std::string& panelText, const std::string& logText) {
    if (silk::ui::Text* text = label.get()) text->setText(panelText);
    silk::log::write(level, std::string(who.type().name) + ": " + logText);
}
