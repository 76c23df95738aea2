#pragma once
// How the debug panels answer the tester: a line on the panel's message label (when it has one) and
// the same in the log, prefixed with the component's type.

#include <string>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"

void panelNotice(const silk::Component& who, const silk::Ref<silk::ui::Text>& label, silk::log::Level level,
                 const std::string& panelText, const std::string& logText);
