/*
 * Builds a grid of button objects under its own object on awake and turns their clicks into edits
 * of the target field. Letter keys and the space bar go through typeKey, the delete key through
 * backspaceKey. Both hand a whole new string to the field's setText, which applies the character
 * limit, updates the label and runs onValueChanged.
 */
#include "engine/ui/OnScreenKeyboard.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// Builds the key as a child of the keyboard, with an image, a button and a caption stretched over
// it. The font size follows the key height: 80 gives 44.
void OnScreenKeyboard::addKey(const std::string& name, const std::string& label, Vec2 position, float width,
                              std::function<void()> press) {
    GameObject* key = world().createObject(name, &gameObject());
    auto* rect = key->addComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = {width, keySize.y};
    key->addComponent<Image>()->color = keyColor;
    key->addComponent<Button>()->onClick.addListener(std::move(press));
    GameObject* caption = world().createObject("Label", key);
    caption->addComponent<RectTransform>()->stretchToParent();
    auto* text = caption->addComponent<Text>();
    text->text = label;
    text->fontSize = keySize.y * 0.55f;
    text->color = labelColor;
    text->horizontalAlign = HorizontalAlign::Center;
    text->verticalAlign = VerticalAlign::Middle;
}

void OnScreenKeyboard::awake() {
    // Rows are centred on the keyboard's own rectangle, the first at the top
    // (UI positions grow downwards).
    float rowCount = static_cast<float>(rows.size() + 1);
    // Distance between row centres. With the default three rows plus the bottom one, pitch is 90
    // and the centres lie at -135, -45, 45 and 135.
    float pitch = keySize.y + spacing;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        float y = -(rowCount - 1) * pitch / 2 + static_cast<float>(r) * pitch;
        // The last key has no gap after it, hence the subtraction. Ten default keys take 990, so
        // their centres run from -450 to 450.
        float width = static_cast<float>(row.size()) * (keySize.x + spacing) - spacing;
        for (size_t i = 0; i < row.size(); ++i) {
            std::string ch(1, row[i]);
            float x = -width / 2 + keySize.x / 2 + static_cast<float>(i) * (keySize.x + spacing);
            // The character is captured by value because ch ends with this loop pass, long before
            // the click.
            addKey("Key " + ch, ch, {x, y}, keySize.x, [this, ch] { typeKey(ch); });
        }
    }
    float y = (rowCount - 1) * pitch / 2;
    float space = keySize.x * 5;
    addKey("Key Space", "space", {-keySize.x, y}, space, [this] { typeKey(" "); });
    addKey("Key Backspace", "<-", {space / 2 + spacing + keySize.x / 2, y}, keySize.x * 1.5f,
           [this] { backspaceKey(); });
}

void OnScreenKeyboard::typeKey(std::string key) {
    InputField* field = target.get();
    if (!field || !field->isInteractable()) return;
    // At the limit, setText cuts the added text off again, finds nothing changed and runs no
    // listener.
    field->setText(field->text() + key);
}

void OnScreenKeyboard::backspaceKey() {
    InputField* field = target.get();
    // The empty check also protects size() - 1 below, which would wrap around on an empty string.
    if (!field || !field->isInteractable() || field->text().empty()) return;
    std::string text = field->text();
    size_t end = text.size() - 1;
    // Moves back over UTF-8 continuation bytes, so the erase removes a whole character: "aé"
    // becomes "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.erase(end);
    field->setText(std::move(text));
}

void OnScreenKeyboard::registerType(TypeRegistry& registry) {
    registry.add<OnScreenKeyboard>("OnScreenKeyboard")
        .field("target", &OnScreenKeyboard::target)
        .field("rows", &OnScreenKeyboard::rows)
        .field("keySize", &OnScreenKeyboard::keySize)
        .field("spacing", &OnScreenKeyboard::spacing)
        .field("keyColor", &OnScreenKeyboard::keyColor)
        .field("labelColor", &OnScreenKeyboard::labelColor)
        .op<std::string>("typeKey", &OnScreenKeyboard::typeKey)
        .op("backspaceKey", &OnScreenKeyboard::backspaceKey);
}

} // namespace engine
