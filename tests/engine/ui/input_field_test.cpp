// Input fields: typing through the input system with a character limit and a content type, editing
// keys, the end of an edit, and the rules the field holds text to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_world.h"

namespace silk::ui::test {
namespace {

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() {
        root = w.canvas();
        object = w.panel("Level", root, {400, 80});
        GameObject* label = w.element("Text", object, {-20, 0}, {}, {0, 0}, {1, 1});
        text = label->addComponent<Text>();
        text->setAlignment(TextAnchor::MiddleLeft);
        GameObject* hint = w.element("Placeholder", object, {-20, 0}, {}, {0, 0}, {1, 1});
        placeholder = hint->addComponent<Text>();
        placeholder->setText("输入关卡");
        field = object->addComponent<InputField>();
        field->setTextComponent(text);
        field->setPlaceholder(placeholder);
        field->onValueChanged.addPermanentListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.addPermanentListener([this](const std::string& s) { ends.push_back(s); });
    }
    void type(const char* s) {
        w.input.typeText(s);
        w.frames();
    }
    void key(input::Key k) {
        w.input.keyDown({k});
        w.input.keyUp(k);
        w.frames();
    }

    UiWorld w;
    GameObject* root;
    GameObject* object;
    Text* text;
    Text* placeholder;
    InputField* field;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingHonoursTheLimitAndIntegerContent) {
    field->setContentType(ContentType::IntegerNumber);
    field->setCharacterLimit(3);
    type("12");
    EXPECT_EQ(field->text(), "");  // not focused yet: typing goes nowhere
    w.tap(w.centerOf(object));
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(w.ui().editing());
    type("-4a5.6");  // letters and the point are refused
    EXPECT_EQ(field->text(), "-45");
    type("7");  // the limit is reached
    EXPECT_EQ(field->text(), "-45");
    key(input::Key::Backspace);
    type("0");
    EXPECT_EQ(field->text(), "-40");
    EXPECT_EQ(text->text(), "-40");
    EXPECT_FALSE(placeholder->shown());
    EXPECT_EQ(changes, (std::vector<std::string>{"-45", "-4", "-40"}));
    key(input::Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>({"-40"}));
}

TEST_F(InputFieldTest, ChineseCountsByCharacterAndTheCaretMoves) {
    field->setCharacterLimit(4);
    field->activate();
    type("张三丰五六");
    EXPECT_EQ(field->text(), "张三丰五");
    key(input::Key::Home);
    key(input::Key::Delete);
    key(input::Key::End);
    key(input::Key::Left);
    type("x");
    EXPECT_EQ(field->text(), "三丰x五");
    key(input::Key::Backspace);
    key(input::Key::Backspace);
    EXPECT_EQ(field->text(), "三五");
    // The caret is drawn while focused, right after the text it belongs to.
    Frame& f = w.draw();
    EXPECT_GE(f.uiQuads.size(), 2u);
    // A tap anywhere else ends the edit.
    w.tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>({"三五"}));
    field->setText("");
    EXPECT_TRUE(placeholder->shown());
}

TEST(TextRulesTest, ContentTypesFilterWhatGoesIn) {
    struct Case {
        ContentType type;
        const char* in;
        int limit;
        const char* want;
    };
    const Case cases[] = {
        {ContentType::Standard, "a b\n中文", 0, "a b中文"},
        {ContentType::IntegerNumber, "--12-3", 0, "-123"},
        {ContentType::IntegerNumber, "1-2", 0, "12"},
        {ContentType::DecimalNumber, "-1.5.2", 0, "-1.52"},
        {ContentType::DecimalNumber, ".5", 0, ".5"},
        {ContentType::Alphanumeric, "ab_12-X 中", 0, "ab12X"},
        {ContentType::Alphanumeric, "11010519491231002X", 18, "11010519491231002X"},
        {ContentType::Standard, "一二三四五", 3, "一二三"},
        // Typed bytes that are no UTF-8 are dropped: the text goes on to the log and to JSON.
        {ContentType::Standard, "a\xED\xBC\x82\xC0\xAF\xF4\x90\x80\x80\xFF中", 0, "a中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(validated(c.in, c.type, c.limit), c.want);
    }
    EXPECT_EQ(characterCount("张三x"), 3u);
    EXPECT_EQ(previousCharacter("张三", 6), 3u);
    EXPECT_EQ(nextCharacter("张三", 0), 3u);
}

}  // namespace
}  // namespace silk::ui::test
