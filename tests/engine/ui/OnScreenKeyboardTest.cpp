/*
 * Taps keys of an on-screen keyboard and checks what its target input field then holds. The
 * fixture puts the field and a two-row keyboard on one canvas but makes no key objects itself, so
 * both tests step the world once before they look a key up by its path and tap it through the
 * event system.
 */
#include "UiFixture.h"

#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenKeyboard.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct Keyboard : uitest::UiFixture {
    InputField* field = nullptr;
    GameObject* keyboard = nullptr;
    Keyboard() {
        GameObject* f = box("Field", canvas, 100, 100, 600, 80);
        field = f->addComponent<InputField>();
        field->textComponent = Ref<Text>(f->addComponent<Text>());
        keyboard = world.createObject("Keyboard", canvas);
        auto* rt = keyboard->addComponent<RectTransform>();
        rt->anchoredPosition = {960, 300};
        rt->sizeDelta = {1200, 400};
        auto* keys = keyboard->addComponent<OnScreenKeyboard>();
        keys->rows = {"HI", "AB"};
        keys->target = Ref<InputField>(field);
    }
    void tapKey(const char* name) {
        GameObject* key = world.findByPath(std::string("/Canvas/Keyboard/") + name);
        // A failed assertion returns from this helper only; the calling test goes on with its next
        // key.
        ASSERT_NE(nullptr, key) << name;
        EXPECT_TRUE(events.tap(*key)) << name;
    }
};

TEST_F(Keyboard, KeysTypeIntoTheFieldWithoutItsFocus) {
    world.step(1.0f / 60);
    // The text grows to "HI A", drops back to "HI ", then ends as "HI B".
    for (const char* k : {"Key H", "Key I", "Key Space", "Key A", "Key Backspace", "Key B"})
        tapKey(k);
    EXPECT_EQ("HI B", field->text());
    EXPECT_EQ("HI B", field->textComponent->text);
    EXPECT_FALSE(field->isFocused());
}

TEST_F(Keyboard, KeysRespectTheLimitAndADisabledField) {
    world.step(1.0f / 60);
    // With two characters in, the tap on A is still handled but adds nothing.
    field->characterLimit = 2;
    for (const char* k : {"Key H", "Key I", "Key A"})
        tapKey(k);
    EXPECT_EQ("HI", field->text());
    field->interactable = false;
    tapKey("Key Backspace");
    EXPECT_EQ("HI", field->text());
    field->interactable = true;
    field->setText("é");
    tapKey("Key Backspace"); // a whole character, not a byte of it
    EXPECT_EQ("", field->text());
    tapKey("Key Backspace");
    EXPECT_EQ("", field->text());
}

} // namespace
