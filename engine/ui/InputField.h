#pragma once

#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Text;
class TypeRegistry;

// A one-line text entry. While focused it takes typed text at its caret; the
// label in textComponent shows the text. onValueChanged runs after each change,
// onEndEdit when the field loses focus.
class InputField : public Selectable, public IPointerClickHandler {
public:
    Ref<Text> textComponent;
    // Most characters (code points) the field holds; 0 for no limit.
    int32_t characterLimit = 0;
    EventList onValueChanged;
    EventList onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit) and puts the caret at its end.
    void setText(std::string value);
    // Byte offset of the caret in text(), always on a character boundary.
    size_t caretPosition() const { return caret_; }
    void setCaretPosition(size_t bytes);

    bool isFocused() const { return focused_; }
    // Focuses the field with the caret at the end of the text.
    void activateInputField();
    // Drops the focus and runs onEndEdit when the field was focused.
    void deactivateInputField();

    // Typing while focused: inserts at the caret as far as the limit allows;
    // control characters are dropped. Returns whether the text changed.
    bool insertText(std::string_view typed);
    // Removes the character before the caret.
    bool backspace();

    void onPointerClick(const PointerEvent& event) override;
    void start() override { syncLabel(); }
    void onDisable() override;

    static void registerType(TypeRegistry& registry);

private:
    void changed();
    void syncLabel();

    std::string text_;
    size_t caret_ = 0;
    bool focused_ = false;
};

} // namespace engine
