#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/ui/InputField.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class TypeRegistry;

// A keyboard of buttons drawn on the screen for a text field, for devices
// without keys. On awake it builds one row of keys per entry of `rows` (one
// key per character), then a row with a space bar and a backspace key. Keys
// write into `target` whether or not it has the focus, at the end of its text.
class OnScreenKeyboard : public Component {
public:
    Ref<InputField> target;
    std::vector<std::string> rows{"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    Vec2 keySize{90, 80};
    float spacing = 10;
    Color keyColor{0.95f, 0.95f, 0.92f, 1};
    Color labelColor{0.2f, 0.2f, 0.2f, 1};

    void awake() override;

    // Adds the given text to the end of the target's text (within its limit).
    void typeKey(std::string key);
    // Removes the last character of the target's text.
    void backspaceKey();

    static void registerType(TypeRegistry& registry);

private:
    void addKey(const std::string& name, const std::string& label, Vec2 position, float width,
                std::function<void()> press);
};

} // namespace engine
