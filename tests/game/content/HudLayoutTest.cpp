#include "engine/ads/AdStage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene3d/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/activities/NameTag.h"
#include "game/core/Keys.h"
#include "game/core/Util.h"
#include "game/levels/UIManager.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr Vec2 Screen{1280, 720};

// The levels of the gameplay scene, in order (the children of /Levels).
int levelCount() {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/GamePlay.scene.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return 0;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "Levels") return static_cast<int>(object["children"].size());
    return 0;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool within(const GameObject* object, const GameObject* root) {
    for (; object; object = object->parent())
        if (object == root) return true;
    return false;
}

// What an element puts on the screen: a text with letters, or an image that is not clear. Its
// rectangle is the layout's box, larger than the letters it holds: a box near the character
// counts as in the way.
bool draws(const UiElement& e) {
    if (e.effect.alpha <= 0.01f) return false;
    if (auto* text = e.object->getComponent<Text>(); text && text->enabled())
        if (!text->text.empty() && text->color.a * e.effect.alpha > 0.01f) return true;
    if (auto* image = e.object->getComponent<Image>(); image && image->enabled())
        if (image->color.a * e.effect.alpha > 0.01f) return true;
    return false;
}

// The character's screen rectangle: the corners of her capsule's box as the drawing camera shows them.
bool characterRect(World& world, Rect& out) {
    GameObject* player = world.findWithTag("Player");
    Camera* camera = Camera::drawing(world);
    if (!player || !camera) return false;
    auto* capsule = player->getComponent<CapsuleCollider>();
    const Vec3 feet = player->transform().position();
    const float r = capsule ? capsule->radius : 0.3f;
    const float h = capsule ? capsule->height : 1.7f;
    const Vec3 c = feet + (capsule ? capsule->center : Vec3{0, h / 2, 0});
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{c.x + (i & 1 ? r : -r), c.y + (i & 2 ? h / 2 : -h / 2), c.z + (i & 4 ? r : -r)};
        Vec2 p;
        // A close view (her hair being styled) has corners behind the camera: the rest still count.
        if (!camera->worldToScreenPoint(corner, Screen, p)) continue;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f), x1 = std::min(x1, Screen.x),
    y1 = std::min(y1, Screen.y);
    out = {x0, y0, x1 - x0, y1 - y0};
    return out.w > 0 && out.h > 0;
}

std::string describe(const UiElement& e) {
    std::ostringstream s;
    s << e.object->path() << " [" << e.rect.x << "," << e.rect.y << " " << e.rect.w << "x" << e.rect.h << "]";
    return s.str();
}

// A label that floats over another character in the world (a student's name tag) is drawn where the
// camera shows that character: part of the scene, not of the HUD.
bool worldLabel(const GameObject* object) {
    for (; object; object = object->parent())
        if (object->getComponent<game::NameTag>()) return true;
    return false;
}

// Every element that draws over `area`, but world labels and those under `except`.
std::vector<std::string> covering(World& world, const Rect& area,
                                  std::vector<const GameObject*> except = {}) {
    std::vector<std::string> found;
    for (const UiElement& e : UiLayout::collect(world, Screen)) {
        if (!draws(e) || !overlaps(e.rect, area) || worldLabel(e.object)) continue;
        if (std::any_of(except.begin(), except.end(),
                        [&](const GameObject* root) { return within(e.object, root); }))
            continue;
        found.push_back(describe(e));
    }
    return found;
}

void press(World& world, const char* path) {
    if (GameObject* o = world.find(path); o && o->activeInHierarchy())
        if (auto* button = o->getComponent<Button>()) button->onClick.invoke();
}

// A level from its start, as a player sees it: its cutscene skipped and its dialogue read on to
// the end, until she is in control. `mobile`: with the on-screen touch controls.
struct LevelView {
    test_support::ShippedGame game;
    Rect character;
    bool mobile = false;

    std::string where() {
        World& world = game.world();
        std::ostringstream s;
        GameObject* player = world.findWithTag("Player");
        Camera* camera = Camera::drawing(world);
        if (player) {
            Vec3 p = player->transform().position();
            s << "player at " << p.x << "," << p.y << "," << p.z
              << (player->activeInHierarchy() ? "" : " (hidden)");
        }
        if (camera) {
            Vec3 p = camera->transform().position();
            s << "; camera " << camera->gameObject().path() << " at " << p.x << "," << p.y << "," << p.z;
        }
        return s.str();
    }

    ~LevelView() { game::Util::Store().deleteKey(game::Keys::Activity); }

    // False when the character is not in the view.
    bool open(int level, bool touch) {
        mobile = touch;
        game.engine.get<Input>().setMobile(touch);
        game.engine.get<Input>().setScreenSize(Screen);
        game::Util::Store().setInt(game::Keys::Activity, level);
        if (!game.load("GamePlay")) return false;
        World& world = game.world();
        float calm = 0;
        for (float t = 0; t < 90 && calm < 3.0f; t += 0.1f) {
            game.run(0.1f);
            GameObject* skip = world.find("/HUD/Skip");
            GameObject* box = world.find("/Dialogue UI/Box");
            const bool story = (skip && skip->activeInHierarchy()) || (box && box->activeInHierarchy());
            press(world, "/HUD/Skip");
            press(world, "/Dialogue UI/Box/Continue");
            game::UIManager* ui = game::UIManager::Instance();
            const bool control = ui && ui->ControlsGroup && ui->ControlsGroup->alpha >= 1;
            calm = story || !control ? 0 : calm + 0.1f;
        }
        return characterRect(world, character);
    }
};

class HudLayoutTest : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// In each level's play view (desktop and with the touch controls) nothing the HUD or the level
// draws lies over the character.
TEST_P(HudLayoutTest, NothingCoversTheCharacter) {
    const auto [level, mobile] = GetParam();
    LevelView view;
    // A level may open on a view without her (the pet chooser shows the pets, the water fight
    // looks over her shoulder): nothing to cover there.
    if (!view.open(level, mobile)) GTEST_SKIP() << "the character is not in this view: " << view.where();
    const Rect& c = view.character;
    std::vector<std::string> over = covering(view.game.world(), c);
    std::ostringstream list;
    for (const auto& o : over)
        list << "\n  " << o;
    EXPECT_TRUE(over.empty()) << "over the character at [" << c.x << "," << c.y << " " << c.w << "x" << c.h
                              << "]:" << list.str();
}

INSTANTIATE_TEST_SUITE_P(EachLevel, HudLayoutTest,
                         ::testing::Combine(::testing::Range(0, levelCount()), ::testing::Bool()),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Touch" : "Desktop");
                         });

// Through the arrival cutscene nothing but the letterbox bar it stands on shares the skip button's
// place on the screen.
TEST(HudLayoutSkipTest, NothingSharesTheSkipButtonsPlace) {
    test_support::ShippedGame game;
    game.engine.get<Input>().setScreenSize(Screen);
    game::Util::Store().setInt(game::Keys::Activity, 0);
    ASSERT_TRUE(game.load("GamePlay"));
    World& world = game.world();
    int seen = 0;
    for (float t = 0; t < 20; t += 0.25f) {
        game.run(0.25f);
        GameObject* skip = world.find("/HUD/Skip");
        if (!skip || !skip->activeInHierarchy()) continue;
        auto element = UiLayout::elementOf(*skip, Screen);
        ASSERT_TRUE(element.has_value());
        ++seen;
        std::vector<std::string> over =
            covering(world, element->rect, {skip, world.find("/HUD/Cinematic Bars")});
        std::ostringstream list;
        for (const auto& o : over)
            list << "\n  " << o;
        EXPECT_TRUE(over.empty()) << "at " << t << " s:" << list.str();
    }
    EXPECT_GT(seen, 0) << "the skip button never showed";
    game::Util::Store().deleteKey(game::Keys::Activity);
}

// With a banner at the top and one at the bottom edge, no button of the menus or the level lies under
// either: the game's canvases are laid out between the banners.
TEST(HudLayoutBannerTest, ABannerNeverCoversAButton) {
    for (const char* scene : {"MainMenu", "LevelSelection", "GamePlay"}) {
        SCOPED_TRACE(scene);
        test_support::ShippedGame game;
        game.engine.get<Input>().setScreenSize(Screen);
        ASSERT_TRUE(game.load(scene));
        game.run(1.5f);
        World& world = game.world();
        auto& stage = game.engine.get<AdStage>();
        stage.showBanner("Top network", AdStage::Edge::Top);
        // A bottom banner in the left corner only still keeps its whole edge clear.
        stage.showBanner("Bottom network", AdStage::Edge::Bottom, 0, 320);
        game.run(0.1f);
        GameObject* overlay = world.find("/AdOverlay");
        ASSERT_NE(overlay, nullptr);
        std::vector<Rect> banners;
        for (const char* path : {"/AdOverlay/BannerTop", "/AdOverlay/BannerBottom"}) {
            GameObject* banner = world.find(path);
            ASSERT_TRUE(banner && banner->activeInHierarchy()) << path;
            banners.push_back(UiLayout::elementOf(*banner, Screen)->rect);
        }
        // The bottom strip is the banner's height across the whole edge.
        banners[1] = {0, banners[1].y, Screen.x, banners[1].h};
        int buttons = 0;
        for (const UiElement& e : UiLayout::collect(world, Screen)) {
            if (within(e.object, overlay) || !e.object->getComponent<Selectable>()) continue;
            ++buttons;
            for (const Rect& banner : banners)
                EXPECT_FALSE(overlaps(e.rect, banner)) << describe(e) << " under a banner";
        }
        EXPECT_GT(buttons, 0);
        stage.hideBanner("Top network");
        stage.hideBanner("Bottom network");
    }
}

} // namespace
