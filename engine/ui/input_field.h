#pragma once
// A one-line text entry. A tap focuses it; typed text (Input::textTyped) goes in at the caret, which
// Backspace, Delete, Left, Right, Home and End work on; Enter or a tap elsewhere ends the edit. The
// content type filters what goes in (integer, decimal, letters and digits) and the character limit
// (0: none) counts characters, not bytes. `textComponent` shows the text, `placeholder` shows while it
// is empty. onValueChanged fires on every change (by code too), onEndEdit when the edit ends.
//
//   int level = std::atoi(levelInput->text().c_str());

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/render/text_layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_edit.h"

namespace silk {
struct KeyPress;
}

namespace silk::ui {

class Text;

class InputField : public Selectable {
public:
    static void describe(Describe<InputField>& d);

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Held to the content type and limit, as if typed.
    void setText(std::string_view text) { set(text, true); }
    void setTextWithoutNotify(std::string_view text) { set(text, false); }
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);
    ContentType contentType() const { return type_; }
    void setContentType(ContentType type);
    Text* textComponent() const;
    void setTextComponent(Text* t);
    Graphic* placeholder() const;
    void setPlaceholder(Graphic* g);
    // Byte offset of the caret in the text.
    size_t caret() const { return caret_; }
    bool isFocused() const { return focused_; }

    // Takes the keyboard, as a tap does; ends another field's edit first.
    void activate();
    // Ends the edit if this field has the keyboard.
    void deactivate();

    // --- Called by the UI system --------------------------------------------------------------
    void beginEdit();
    void endEdit();
    void edit(const std::string& typed, const std::vector<KeyPress>& keys);
    // The element the caret is drawn after (the text label), and the caret itself.
    const GameObject* caretHost() const;
    void drawCaret(UiDraw& d, const UiNode& host);

    void onPointerClick(const PointerEvent&) override;
    void onCreate() override;
    void onDisable() override;
    // A secret field (a name, an ID number) keeps what is typed out of dumps, its label's too.
    bool hidesTextInDumps() const override { return secret_; }

private:
    void set(std::string_view text, bool notify);
    void setTextOp(std::string text) { set(text, true); }
    void show();
    void changed();

    std::string text_;
    int limit_ = 0;
    ContentType type_ = ContentType::Standard;
    bool secret_ = false;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    Color caretColor_{0.2f, 0.2f, 0.2f, 1};
    float caretWidth_ = 3;  // canvas units
    size_t caret_ = 0;
    bool focused_ = false;
    double focusedAt_ = 0;
    TextLayout layout_;
};

}  // namespace silk::ui

SILK_ENUM(silk::ui::ContentType, "Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric");
