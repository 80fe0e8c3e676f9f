#pragma once

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry;

// Shows its branch of the UI only when the game plays the touch controls
// (mobile mode): elsewhere the branch's canvas group (added when the object has
// none) is made invisible and lets the pointer through, so the keyboard and the
// mouse play the game without on-screen controls in the way. With `Desktop` set
// it does the opposite: the branch shows only for the keyboard and the mouse (a
// line that names the keys, say).
class MobileOnly : public Component {
public:
    bool Desktop = false;

    void awake() override { apply(); }
    void onEnable() override { apply(); }
    void update() override;

    static void registerType(TypeRegistry& registry);

private:
    void apply();
    bool mobile_ = false;
    bool desktop_ = false;
};

} // namespace engine
