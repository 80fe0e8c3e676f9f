#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/frontend/ads/AdViewTest.h"
#include "game/frontend/ads/AdmobScript.h"
#include "game/frontend/ads/InterstitialAdTest.h"
#include "game/frontend/ads/VideoAdController.h"

namespace test_support {

// The ad wrappers and in-house ad objects a scene provides, as the shipped scenes
// lay them out: "Big" child 1 is the full-screen panel (its child 0's child 0 the
// image), "Ban" child 1 the banner strip. The wrappers start on the next frame.
struct AdWrappers {
    engine::GameObject* root = nullptr;
    engine::GameObject* bigPanel = nullptr;
    engine::GameObject* bigImage = nullptr;
    engine::GameObject* bannerStrip = nullptr;

    explicit AdWrappers(engine::World& world) {
        root = world.createObject("Ads");
        root->addComponent<game::AdmobScript>();
        root->addComponent<game::InterstitialAdTest>();
        root->addComponent<game::AdViewTest>();
        root->addComponent<game::VideoAdController>();
        engine::GameObject* big = world.createObject("Big");
        world.createObject("Close", big);
        bigPanel = world.createObject("Panel", big);
        engine::GameObject* frame = world.createObject("Frame", bigPanel);
        bigImage = world.createObject("Image", frame);
        bigImage->setActive(false);
        bigPanel->setActive(false);
        engine::GameObject* ban = world.createObject("Ban");
        world.createObject("Close", ban);
        bannerStrip = world.createObject("Strip", ban);
        bannerStrip->setActive(false);
    }
};

} // namespace test_support
