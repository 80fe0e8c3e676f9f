#pragma once

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

// A canvas at the reference resolution (1920x1080, one pixel per unit) and
// helpers to place boxes on it by their top-left corner.
struct UiFixture : ::testing::Test {
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::EventSystem& events = engine.get<engine::EventSystem>();
    engine::GameObject* canvas = nullptr;

    UiFixture() {
        engine.log().setEcho(false);
        engine::registerEngine(engine);
        canvas = makeCanvas("Canvas", 0);
    }

    engine::GameObject* makeCanvas(const std::string& name, int sortOrder) {
        engine::GameObject* o = world.createObject(name);
        o->addComponent<engine::Canvas>()->sortOrder = sortOrder;
        return o;
    }

    // A box with an image, `w` x `h` units with its top-left corner at (x, y) of its parent.
    engine::GameObject* box(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                            float h) {
        engine::GameObject* o = world.createObject(name, parent);
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        o->addComponent<engine::Image>();
        return o;
    }

    // A box with a button that counts its clicks in `clicks`.
    engine::Button* button(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                           float h, int& clicks) {
        auto* b = box(name, parent, x, y, w, h)->addComponent<engine::Button>();
        b->onClick.addListener([&clicks] { ++clicks; });
        return b;
    }

    void click(engine::Vec2 at) {
        events.pointerDown(0, at);
        events.pointerUp(0, at);
    }
};

} // namespace uitest
