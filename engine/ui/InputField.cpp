/*
 * Edits a line of UTF-8 text whose limit counts characters while the caret counts bytes. A click
 * or activateInputField gives focus, which insertText and backspace require; setText works without
 * it. Each of these edits ends in changed(), which updates the label and then runs the listeners.
 * Code that moves the caret or cuts text must stay on character boundaries, or a multi-byte
 * character would be split.
 */
#include "engine/ui/InputField.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {
namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Counts the bytes that start a character: "aé" is three bytes but gives 2.
size_t codePoints(std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuation(c); }));
}

// Splits UTF-8 into characters; a broken sequence is kept byte by byte.
template <class F> void forEachCharacter(std::string_view s, F&& f) {
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i + 1;
        while (j < s.size() && isContinuation(static_cast<unsigned char>(s[j])))
            ++j;
        f(s.substr(i, j - i));
        i = j;
    }
}

// A limit of 0 or less keeps everything. With limit 2, "aéb" becomes "aé": two characters in three
// bytes.
std::string cutToLimit(std::string_view s, int32_t limit) {
    if (limit <= 0) return std::string(s);
    std::string out;
    size_t count = 0;
    forEachCharacter(s, [&](std::string_view ch) {
        if (count < static_cast<size_t>(limit)) {
            out += ch;
            ++count;
        }
    });
    return out;
}

} // namespace

void InputField::setText(std::string value) {
    std::string cut = cutToLimit(value, characterLimit);
    // Set before the equality test, so setting the same text still moves the caret to the end,
    // though no listener runs.
    caret_ = cut.size();
    if (cut == text_) return;
    text_ = std::move(cut);
    changed();
}

void InputField::setCaretPosition(size_t bytes) {
    bytes = std::min(bytes, text_.size());
    // Steps back from the middle of a character to its first byte; in "aé", offset 2 becomes 1.
    while (bytes > 0 && bytes < text_.size() && isContinuation(static_cast<unsigned char>(text_[bytes])))
        --bytes;
    caret_ = bytes;
}

void InputField::activateInputField() {
    focused_ = true;
    caret_ = text_.size();
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again stops at the check
    // above.
    focused_ = false;
    onEndEdit.invoke();
}

bool InputField::insertText(std::string_view typed) {
    if (!focused_ || !isInteractable()) return false;
    std::string accepted;
    // The min keeps the unsigned subtraction from wrapping when the text already exceeds the
    // limit: limit 5 with 7 characters leaves room 0. Without a limit, the byte count is enough,
    // as no character is shorter than one byte.
    size_t room = characterLimit > 0 ? static_cast<size_t>(characterLimit) -
                                           std::min<size_t>(codePoints(text_), characterLimit)
                                     : typed.size();
    forEachCharacter(typed, [&](std::string_view ch) {
        if (room == 0) return;
        if (ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F)) return;
        accepted += ch;
        --room;
    });
    if (accepted.empty()) return false;
    text_.insert(caret_, accepted);
    caret_ += accepted.size();
    changed();
    return true;
}

bool InputField::backspace() {
    if (!focused_ || !isInteractable() || caret_ == 0) return false;
    // Walks back to the character's first byte: in "aé" with the caret at 3, start goes from 2 to
    // 1 and two bytes are erased.
    size_t start = caret_ - 1;
    while (start > 0 && isContinuation(static_cast<unsigned char>(text_[start])))
        --start;
    text_.erase(start, caret_ - start);
    caret_ = start;
    changed();
    return true;
}

void InputField::onPointerClick(const PointerEvent&) {
    if (isInteractable() && !focused_) activateInputField();
}

void InputField::onDisable() {
    Selectable::onDisable();
    focused_ = false;
}

void InputField::changed() {
    // The label comes first, so listeners find it already showing the new text.
    syncLabel();
    onValueChanged.invoke();
}

void InputField::syncLabel() {
    if (Text* label = textComponent.get()) label->text = text_;
}

void InputField::registerType(TypeRegistry& registry) {
    registry.add<InputField, Selectable>("InputField")
        .field("text", &InputField::text_)
        .field("textComponent", &InputField::textComponent)
        .field("characterLimit", &InputField::characterLimit)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .op<std::string>("setText", &InputField::setText)
        .op("activateInputField", &InputField::activateInputField)
        .op("deactivateInputField", &InputField::deactivateInputField);
}

} // namespace engine
