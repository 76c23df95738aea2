/*
 * Keeps an editable text and draws its caret. Changes by code go through set and those by keyboard
 * through edit; both update text_ and caret_, then refresh the label and placeholder with show,
 * and only then fire onValueChanged. An editing session runs from beginEdit to endEdit, while
 * activate and deactivate deal with the UiSystem, which holds the focus. drawCaret lays the text
 * out again to find where caret_ falls among the glyphs.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace silk::ui {

void InputField::describe(Describe<InputField>& d) {
    d.base<Selectable>();
    d.field("text", &InputField::text_);
    d.field("characterLimit", &InputField::limit_);
    d.field("contentType", &InputField::type_);
    d.field("secret", &InputField::secret_);
    d.field("textComponent", &InputField::textComponent_);
    d.field("placeholder", &InputField::placeholder_);
    d.field("caretColor", &InputField::caretColor_);
    d.field("caretWidth", &InputField::caretWidth_);
    d.field("onValueChanged", &InputField::onValueChanged);
    d.field("onEndEdit", &InputField::onEndEdit);
    d.op("SetText", &InputField::setTextOp);
    d.op("Activate", &InputField::activate);
    d.op("Deactivate", &InputField::deactivate);
}
SILK_COMPONENT(InputField);

Text* InputField::textComponent() const { return textComponent_.get(); }
Graphic* InputField::placeholder() const { return placeholder_.get(); }

void InputField::setTextComponent(Text* t) {
    textComponent_ = t;
    show();
}

void InputField::setPlaceholder(Graphic* g) {
    // show() only steers the current placeholder, so the old one would stay hidden if the field
    // held text.
    if (Graphic* old = placeholder()) old->setShown(true);
    placeholder_ = g;
    show();
}

void InputField::setCharacterLimit(int limit) {
    limit_ = limit;
    set(text_, true);
}

void InputField::setContentType(ContentType type) {
    type_ = type;
    set(text_, true);
}

void InputField::onCreate() {
    Selectable::onCreate();
    // Assigned directly, so adjusting the starting text fires no onValueChanged.
    text_ = validated(text_, type_, limit_);
    caret_ = text_.size();
    if (Text* t = textComponent()) {
        t->setRichText(false);  // what is typed shows as typed
        if (secret_) t->setHiddenInDumps(true);
    }
    show();
}

void InputField::onDisable() {
    Selectable::onDisable();
    deactivate();
}

void InputField::set(std::string_view text, bool notify) {
    // The result is a separate string, so text_ itself can be passed in. Input that validates to
    // the present text neither moves the caret nor fires.
    std::string v = validated(text, type_, limit_);
    if (v == text_) return;
    text_ = std::move(v);
    caret_ = text_.size();
    show();
    if (notify) onValueChanged.invoke(text_);
}

void InputField::show() {
    if (Text* t = textComponent()) t->setText(text_);
    if (Graphic* p = placeholder()) p->setShown(text_.empty());
}

void InputField::changed() {
    show();
    onValueChanged.invoke(text_);
}

void InputField::activate() {
    if (isActiveAndEnabled()) UiSystem::of(world()).focus(this);
}

void InputField::deactivate() {
    if (!focused_) return;
    // While the system still has this field focused, the focus is given up there; if it has moved
    // on, or there is no system, the session is closed here.
    if (UiSystem* s = UiSystem::find(world()); s && s->focused() == this) s->focus(nullptr);
    else endEdit();
}

void InputField::beginEdit() {
    focused_ = true;
    caret_ = text_.size();
    // Unscaled time keeps the caret blinking while game time is slowed or stopped.
    focusedAt_ = world().clock().unscaledTime;
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls deactivate returns at once and onEndEdit
    // fires once a session.
    focused_ = false;
    onEndEdit.invoke(text_);
}

void InputField::onPointerClick(const PointerEvent&) {
    if (interactable_) activate();
}

void InputField::edit(const std::string& typed, const std::vector<KeyPress>& keys) {
    if (!interactable_) return;
    if (caret_ > text_.size()) caret_ = text_.size();
    if (!typed.empty()) {
        std::string before = text_;
        caret_ = insertText(text_, caret_, typed, type_, limit_);
        // Typing that leaves the text as it was, such as characters refused by the limit, fires no
        // event.
        if (text_ != before) changed();
    }
    for (const KeyPress& k : keys) {
        switch (k.key) {
            case input::Key::Backspace:
                if (caret_ > 0) {
                    size_t from = previousCharacter(text_, caret_);
                    text_.erase(from, caret_ - from);
                    // Moved before changed(), because a listener that replaces the text through
                    // set() places the caret itself.
                    caret_ = from;
                    changed();
                }
                break;
            case input::Key::Delete:
                if (caret_ < text_.size()) {
                    text_.erase(caret_, nextCharacter(text_, caret_) - caret_);
                    changed();
                }
                break;
            case input::Key::Left: caret_ = previousCharacter(text_, caret_); break;
            case input::Key::Right: caret_ = nextCharacter(text_, caret_); break;
            case input::Key::Home: caret_ = 0; break;
            case input::Key::End: caret_ = text_.size(); break;
            case input::Key::Enter:
            case input::Key::Escape:
            case input::Key::Back:
                deactivate();
                // Keys after the one that ends editing are dropped.
                return;
            default: break;
        }
        focusedAt_ = world().clock().unscaledTime;  // the caret shows at once after a key
    }
}

const GameObject* InputField::caretHost() const {
    Text* t = textComponent();
    return t ? &t->gameObject() : &gameObject();
}

void InputField::drawCaret(UiDraw& d, const UiNode& host) {
    // Blinks twice a second, starting visible.
    double since = world().clock().unscaledTime - focusedAt_;
    // At 0.3 s after focus or a key it draws, at 0.7 s it does not, at 1.2 s it draws again.
    if (std::fmod(since, 1.0) >= 0.5) return;
    Text* t = textComponent();
    Rect rect = host.textRect();
    float height = rect.height * 0.6f, x = rect.x, y = rect.y + rect.height * 0.5f;
    if (t) {
        TextStyle style = t->style(d, host);
        height = style.size * 1.1f;
        d.renderer.layoutText(text_, style, rect, layout_);
        // Across: after the character before the caret, else before the one after it, else where an
        // empty line starts. Up: the middle of the (single) line, placed as the label aligns it.
        const GlyphQuad* before = nullptr;
        const GlyphQuad* after = nullptr;
        // With "ab" and caret_ 1, a (source 0) becomes before and b (source 1) after. Comparing
        // sources lets the quads come in any order.
        for (const GlyphQuad& g : layout_.quads) {
            if (g.source < caret_) {
                if (!before || g.source > before->source) before = &g;
            } else if (!after || g.source < after->source) {
                after = &g;
            }
        }
        // Splits into a column (a % 3) and a row (a / 3): 4 is centre and middle.
        int a = static_cast<int>(t->alignment());
        if (before) x = before->rect.xMax() + 1;
        else if (after) x = after->rect.x - 1;
        else x = a % 3 == 0 ? rect.x : (a % 3 == 1 ? rect.x + rect.width * 0.5f : rect.xMax());
        // The caret's height stands in when the layout is lower. In the middle row, with rect.y 0,
        // height 100 and block 40, top is 70 and y is 50.
        float block = std::max(layout_.size.y, height);
        float top = a / 3 == 0 ? rect.yMax() : (a / 3 == 1 ? rect.y + (rect.height + block) * 0.5f : rect.y + block);
        y = top - block * 0.5f;
    }
    // A width of 2 at scale 0.25 would be 0.5, so it is raised to 1.
    float w = std::max(1.0f, caretWidth_ * host.scaleX());
    UiQuad q;
    q.rect = {x - w * 0.5f, y - height * 0.5f, w, height};
    q.color = caretColor_;
    q.color.a *= host.alpha;
    q.clipped = host.clipped;
    q.clip = host.clip;
    d.frame.uiQuad(q);
}

}  // namespace silk::ui
