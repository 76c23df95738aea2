#include "engine/app/ui_commands.h"

#include "engine/app/recorder.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"

namespace silk {

bool findUiElement(World& world, const std::string& path, Vector2& pixels, std::string& error) {
    GameObject* target = world.findByPath(path);
    if (!target) return error = "no object \"" + path + "\" in the loaded scenes", false;
    if (!target->activeInHierarchy()) return error = "\"" + path + "\" is not active", false;
    if (!ui::UiSystem::of(world).screenCenter(*target, pixels))
        return error = "\"" + path + "\" is not a UI element on an active canvas (or it is behind the camera)", false;
    return true;
}

void addUiScriptCommands(ScriptRunner& runner) {
    runner.addCommand("tap-ui", [](ScriptRunner& r, const ScriptRunner::Args& a, std::string& e) {
        if (a.size() != 1) return e = "expects 1 argument (an object path)", false;
        Vector2 px;
        if (!findUiElement(r.world(), a[0], px, e)) return false;
        // The line after it runs once the release, and with it the click, has reached the game: it sees
        // what the click did (an agreement dialog it opened, a panel it closed).
        r.queueTap(r.toCanvas(px));
        return true;
    });
    runner.addCommand("text", [](ScriptRunner& r, const ScriptRunner::Args& a, std::string& e) {
        if (a.size() != 2) return e = "expects 2 arguments (an input field's path and the text)", false;
        Vector2 px;
        if (!findUiElement(r.world(), a[0], px, e)) return false;
        ui::InputField* field = r.world().findByPath(a[0])->getComponent<ui::InputField>();
        if (!field) return e = "\"" + a[0] + "\" has no input field", false;
        Ref<ui::InputField> ref(field);
        std::string text = a[1], path = a[0];
        r.queueCall([ref, path](std::string& err) {
            ui::InputField* f = ref.get();
            if (!f) return err = "text: the input field \"" + path + "\" is gone", false;
            f->setText("");
            // Not through input, so a recording keeps it on its own.
            if (Recorder* recording = Recorder::active()) {
                replay::Entry e;
                e.kind = replay::Kind::ClearField;
                e.a = path;
                recording->note(std::move(e));
            }
            return true;
        });
        // The tap focuses the field when it comes up; the typing and Enter land in that same frame,
        // right after it.
        r.queueTap(r.toCanvas(px));
        r.queueInput([text](ScriptedInput& s) { s.text(text).key(input::Key::Enter); });
        r.queueCall([ref, text, path](std::string& err) {
            ui::InputField* f = ref.get();
            if (!f) return err = "text: the input field \"" + path + "\" is gone", false;
            // What the field would hold had the typing reached it; otherwise the tap did not get there.
            if (f->text() != ui::validated(text, f->contentType(), f->characterLimit()))
                return err = "text: \"" + path + "\" did not take the typing (covered, or not interactable)", false;
            return true;
        });
        return true;
    });
}

}  // namespace silk
