#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/reflect/EnumNames.h"
#include "engine/render/ImageFill.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Sprite;
class TypeRegistry;

template <> struct EnumNames<FillMethod> { static std::vector<std::pair<std::string, int>> get(); };

// A UI rectangle showing a sprite (or plain colour without one), tinted by
// `color`, optionally cropped to a fill amount (bars, meters).
class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    FillMethod fillMethod = FillMethod::Simple;
    // Takes part in pointer hit tests.
    bool raycastTarget = true;

    // Always within 0..1, whatever was set (data may hold anything).
    float fillAmount() const;
    void setFillAmount(float amount);

    static void registerType(TypeRegistry& registry);

private:
    float fillAmount_ = 1;
};

} // namespace engine
