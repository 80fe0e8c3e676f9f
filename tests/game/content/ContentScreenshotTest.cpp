#include "engine/render/PngFile.h"
#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::PngImage;

// Runs the real game in a window and checks what its screenshots show.
class ContentScreenshotTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        dir = fs::temp_directory_path() / ("content-shots-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    int runGame(std::vector<std::string> args) {
        args.insert(args.begin(), GAME_EXECUTABLE);
        for (const char* a : {"--content", GAME_CONTENT_DIR})
            args.emplace_back(a);
        args.emplace_back("--data-dir");
        args.emplace_back((dir / "data").string());
        args.emplace_back("--fresh");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, GAME_EXECUTABLE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    PngImage read(const fs::path& png) {
        PngImage image;
        std::string error;
        EXPECT_TRUE(engine::PngFile::read(png, image, error)) << error;
        return image;
    }

    // Pixel at a point given in reference units (1920x1080, top-left origin)
    // relative to a centre-anchored element.
    static const std::uint8_t* at(const PngImage& img, engine::Vec2 referencePoint) {
        float s = engine::RectLayout::canvasScale({float(img.width), float(img.height)}, {1920, 1080}, 0.5f);
        engine::Rect screen{0, 0, float(img.width), float(img.height)};
        engine::RectPlacement placement;
        placement.anchoredPosition = referencePoint;
        placement.sizeDelta = {0, 0};
        engine::Rect r = engine::RectLayout::resolve(screen, placement, s);
        int x = std::clamp(int(r.x), 0, img.width - 1), y = std::clamp(int(r.y), 0, img.height - 1);
        return &img.rgba[size_t(y * img.width + x) * 4];
    }
    static bool near(const std::uint8_t* p, int r, int g, int b, int tolerance = 40) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    }
    static std::string describe(const std::uint8_t* p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
};

TEST_F(ContentScreenshotTest, LevelSelectionShowsUnlockedAndLockedLooks) {
    fs::path png = dir / "levels.png";
    ASSERT_EQ(0, runGame({"--screenshot", png.string(), "--frames", "4", "--scene", "LevelSelection"}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    // Level buttons sit in a 3x2 grid around the centre; sample each near its right edge,
    // clear of its labels. Level 1 is unlocked (warm yellow), the rest locked (slate).
    for (int i = 0; i < 6; ++i) {
        engine::Vec2 centre{-460.0f + float(i % 3) * 460.0f, -80.0f + float(i / 3) * 300.0f};
        const std::uint8_t* p = at(img, centre + engine::Vec2{180, 0});
        if (i == 0)
            EXPECT_TRUE(near(p, 0xF2, 0xB3, 0x3D)) << "level 1 should look unlocked, saw " << describe(p);
        else
            EXPECT_TRUE(near(p, 0x2E, 0x34, 0x40, 30))
                << "level " << i + 1 << " should look locked, saw " << describe(p);
    }
}

// The number of levels the shipped level-selection screen offers.
size_t shippedLevelCount() {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/LevelSelection.scene.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& object : scene["objects"])
        for (const auto& component : object["components"])
            if (component.value("type", "") == "LevelSelection") return component["levels"].size();
    return 0;
}

TEST_F(ContentScreenshotTest, LevelSelectionShowsTheHomeBehindItsButtonsAndADotPerLevel) {
    fs::path png = dir / "levels.png";
    ASSERT_EQ(0, runGame({"--screenshot", png.string(), "--frames", "4", "--scene", "LevelSelection"}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    auto share = [&](engine::Vec2 from, engine::Vec2 to, auto test) {
        int hits = 0, all = 0;
        for (float y = from.y; y <= to.y; y += 6)
            for (float x = from.x; x <= to.x; x += 6, ++all)
                if (test(at(img, {x, y}))) ++hits;
        return float(hits) / float(all);
    };
    // Between the title and the buttons: the home's walls in the evening sun.
    float walls = share({-200, -320}, {100, -235}, [](const std::uint8_t* p) {
        return p[0] > 180 && p[1] > 130 && p[2] > 100 && p[0] > p[2] + 20;
    });
    EXPECT_GT(walls, 0.3f) << "the home's sunlit front above the buttons";
    // Beside the page button at the foot of the screen: the family's red car.
    float car = share({640, 380}, {800, 470}, [](const std::uint8_t* p) {
        return p[0] > 60 && 2 * p[0] > 5 * p[1] && 2 * p[0] > 5 * p[2];
    });
    EXPECT_GT(car, 0.15f) << "the car on the street";
    // Across the progress strip: one dot per level, the first lit (yellow), the others
    // locked (grey), each set apart by the strip's dark ground.
    const size_t levels = shippedLevelCount();
    ASSERT_GT(levels, 0u);
    std::vector<bool> lit;
    bool inDot = false;
    for (float x = -700; x <= 700; x += 2) {
        const std::uint8_t* p = at(img, {x, 480});
        bool yellow = near(p, 0xF2, 0xB3, 0x3D), grey = near(p, 0x8D, 0x99, 0xAE, 30);
        if ((yellow || grey) && !inDot) lit.push_back(yellow);
        inDot = yellow || grey;
    }
    ASSERT_EQ(lit.size(), levels) << "progress dots";
    EXPECT_TRUE(lit[0]) << "level 1 is open on a fresh store";
    for (size_t i = 1; i < lit.size(); ++i)
        EXPECT_FALSE(lit[i]) << "dot " << i + 1 << " should be locked";
}

// The levels of the gameplay scene, in order (the children of /Levels).
int gameplayLevelCount() {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/GamePlay.scene.json");
    if (!in) return 0;
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return 0;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "Levels") return static_cast<int>(object["children"].size());
    return 0;
}

// The index of the level named `name` among the children of /Levels (each a
// placed level file), so a test plays the level it means whatever the order.
int levelIndex(const std::string& name) {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/GamePlay.scene.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return -1;
    for (const auto& object : scene["objects"]) {
        if (object.value("name", "") != "Levels") continue;
        int index = 0;
        for (const auto& child : object["children"]) {
            std::string placed = child.value("name", "");
            if (child.contains("file")) {
                std::ifstream file(std::string(GAME_CONTENT_DIR) + "/" + child["file"].get<std::string>());
                nlohmann::json level = nlohmann::json::parse(file, nullptr, false);
                if (!level.is_discarded()) placed = level["object"].value("name", "");
            }
            if (placed == name) return index;
            ++index;
        }
    }
    ADD_FAILURE() << "no level named " << name << " under /Levels";
    return -1;
}

TEST(GameplayLevels, AreFound) {
    EXPECT_GT(gameplayLevelCount(), 0) << "no levels under /Levels in the gameplay scene";
}

// Each level's opening view, once its fade from black is over, shows the world: not a
// dark frame, not a frame of sky, not one flat colour (a close view over a flat
// floor may still be mostly one colour).
class LevelFirstViewTest : public ContentScreenshotTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelFirstViewTest, ShowsTheWorld) {
    const int level = GetParam();
    fs::path png = dir / "first-view.png";
    fs::path script = dir / "first-view.script";
    std::ofstream(script) << "set-key Activity " << level << "\n"
                          << "scene GamePlay\n"
                             "wait 2.5 s\n"
                             "screenshot "
                          << png.string() << "\n";
    ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    int all = 0, sky = 0, dark = 0;
    std::vector<int> buckets(512, 0);
    for (int y = 0; y < img.height; y += 8)
        for (int x = 0; x < img.width; x += 8, ++all) {
            const std::uint8_t* p = &img.rgba[size_t(y * img.width + x) * 4];
            if (p[2] > 180 && p[2] > p[0] + 25 && p[2] + 5 >= p[1]) ++sky;
            if (p[0] + p[1] + p[2] < 3 * 12) ++dark; // black, as under the fade (the asphalt is not)
            ++buckets[size_t((p[0] >> 5) * 64 + (p[1] >> 5) * 8 + (p[2] >> 5))];
        }
    const int commonest = *std::max_element(buckets.begin(), buckets.end());
    EXPECT_LT(sky * 2, all) << "mostly sky";
    EXPECT_LT(dark * 2, all) << "mostly dark";
    EXPECT_LT(commonest * 100, all * 85) << "one flat colour, as where nothing is drawn";
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelFirstViewTest, ::testing::Range(0, gameplayLevelCount()));

TEST_F(ContentScreenshotTest, LevelCompleteScreenShowsItsPanel) {
    fs::path png = dir / "complete.png";
    fs::path script = dir / "complete.script";
    std::ofstream(script) << "set-key Activity 0\n"
                             "scene GamePlay\n"
                             "wait 2.5 s\n"
                             "call \"/Levels/Tidy Up/Counter\" TaskManager.CurrentProgress\n"
                             "call \"/Levels/Tidy Up/Counter\" TaskManager.CurrentProgress\n"
                             "call \"/Levels/Tidy Up/Counter\" TaskManager.CurrentProgress\n"
                             "wait 2.5 s\n"
                             "expect active \"/HUD/Level Complete\"\n"
                             "screenshot "
                          << png.string() << "\n";
    ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    // Inside the green panel, clear of its buttons and texts.
    const std::uint8_t* inside = at(img, {-400, 250});
    EXPECT_TRUE(near(inside, 0x2E, 0x9E, 0x5B)) << "panel should be green, saw " << describe(inside);
    // Restart, Menu and Next stand in one row of equal buttons with panel
    // showing between them and below them.
    struct Spot {
        const char* what;
        engine::Vec2 at;
        int r, g, b;
    };
    for (const Spot& spot :
         {Spot{"Restart", {-360, 180}, 0x3A, 0x7B, 0xD5}, Spot{"Menu", {-80, 180}, 0xC0, 0x50, 0x4D},
          Spot{"Next", {360, 180}, 0xF2, 0xB3, 0x3D},
          Spot{"gap between Restart and Menu", {-140, 180}, 0x2E, 0x9E, 0x5B},
          Spot{"gap between Menu and Next", {140, 180}, 0x2E, 0x9E, 0x5B},
          Spot{"panel below the row", {0, 260}, 0x2E, 0x9E, 0x5B}}) {
        const std::uint8_t* p = at(img, spot.at);
        EXPECT_TRUE(near(p, spot.r, spot.g, spot.b)) << spot.what << ": saw " << describe(p);
    }
    // Outside the panel the scene is dimmed by the screen's backdrop.
    const std::uint8_t* outside = at(img, {-800, 400});
    EXPECT_LT(int(outside[0]) + outside[1] + outside[2], 3 * 110)
        << "backdrop should dim, saw " << describe(outside);
}

TEST_F(ContentScreenshotTest, DialogueBoxMidSentence) {
    fs::path png = dir / "dialogue.png";
    fs::path script = dir / "dialogue.script";
    std::ofstream(script) << "set-key Activity 0\n"
                             "scene GamePlay\n"
                             "wait 3.5 s\n"
                             "tap \"/HUD/Skip\"\n"
                             "wait 1.2 s\n"
                             "tap \"/Dialogue UI/Box/Continue\"\n"
                             "wait 20 frames\n"
                             "expect text \"/Dialogue UI/Box/Name\" \"Mom\"\n"
                             "screenshot "
                          << png.string() << "\n";
    ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    // The cream box across the foot of the screen and the orange name plate on its top edge.
    const std::uint8_t* box = at(img, {-600, 460});
    EXPECT_TRUE(near(box, 0xF2, 0xEB, 0xDC)) << "box should be cream, saw " << describe(box);
    const std::uint8_t* plate = at(img, {-460, 210});
    EXPECT_TRUE(near(plate, 0xE0, 0x87, 0x4B)) << "name plate should be orange, saw " << describe(plate);
    // Twenty-one characters typed: ink at the start of the first line, none yet at its far end.
    auto ink = [&](float fromX, float toX) {
        int dark = 0;
        for (float y = 270; y <= 310; y += 2)
            for (float x = fromX; x <= toX; x += 2) {
                const std::uint8_t* p = at(img, {x, y});
                if (p[0] + p[1] + p[2] < 3 * 110) ++dark;
            }
        return dark;
    };
    EXPECT_GT(ink(-690, -400), 20) << "the typed start of the sentence";
    EXPECT_EQ(0, ink(150, 600)) << "the rest of the sentence is not typed yet";
}

TEST_F(ContentScreenshotTest, TheSplashWithoutAConnectionShowsItsAlert) {
    fs::path png = dir / "splash.png";
    ASSERT_EQ(0, runGame({"--screenshot", png.string(), "--frames", "10", "--offline"}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    // The alert's box, clear of its texts, and the dimmed splash around it.
    const std::uint8_t* box = at(img, {-520, 0});
    EXPECT_TRUE(near(box, 0xF4, 0xF1, 0xDE)) << "alert box should be cream, saw " << describe(box);
    const std::uint8_t* around = at(img, {-850, 0});
    EXPECT_LT(int(around[0]) + around[1] + around[2], 3 * 110)
        << "splash should be dimmed, saw " << describe(around);
}

TEST_F(ContentScreenshotTest, AnInterstitialCoversTheMenuUntilClosed) {
    fs::path png = dir / "interstitial.png";
    fs::path script = dir / "interstitial.script";
    std::ofstream(script) << "wait 6 s\n"
                             "expect scene MainMenu\n"
                             // The shipped pacing lets every third request through.
                             "call \"/Menu Canvas\" MainMenu.Adds\n"
                             "call \"/Menu Canvas\" MainMenu.Adds\n"
                             "call \"/Menu Canvas\" MainMenu.Adds\n"
                             "expect active \"/AdOverlay/FullScreen\"\n"
                             "wait 2 frames\n"
                             "screenshot "
                          << png.string() << "\n";
    ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    const std::uint8_t* card = at(img, {540, -40});
    EXPECT_TRUE(near(card, 0xE0, 0x7A, 0x5F)) << "the ad's card should be coral, saw " << describe(card);
    // Its picture (tools/art/ads): the first ad's castle under a pale blue sky.
    const std::uint8_t* sky = at(img, {-500, -280});
    EXPECT_TRUE(near(sky, 0x90, 0xC8, 0xE8)) << "the ad's picture should show its sky, saw " << describe(sky);
    const std::uint8_t* backdrop = at(img, {-850, 420});
    EXPECT_TRUE(near(backdrop, 0x29, 0x2E, 0x45, 30))
        << "the overlay should cover the menu, saw " << describe(backdrop);
}

TEST_F(ContentScreenshotTest, LevelsOpenInTheirOwnLightAndPlace) {
    // The first view of a level, below the top bar: its mean brightness, and how
    // many pixels shine near white (a lit lamp at night).
    struct Case {
        const char* level;
        const char* name;
        int minMean, maxMean;
        size_t minShining;
    };
    const Case cases[] = {
        {"School Bus, by day at the front door", "School Bus", 60, 255, 0},
        {"Lights Out, at night in the hall with a lamp on", "Lights Out", 0, 45, 40},
        {"Bedtime, at night in the lamp-lit children's room", "Bedtime", 0, 60, 0},
    };
    for (const Case& c : cases) {
        const int activity = levelIndex(c.name);
        fs::path png = dir / ("level" + std::to_string(activity) + ".png");
        fs::path script = dir / ("level" + std::to_string(activity) + ".script");
        std::ofstream(script) << "set-key Activity " << activity
                              << "\n"
                                 "scene GamePlay\n"
                                 "wait 2.5 s\n"
                                 "screenshot "
                              << png.string() << "\n";
        ASSERT_EQ(0, runGame({"run", "--script", script.string()})) << c.level;
        PngImage img = read(png);
        ASSERT_GT(img.width, 0) << c.level;
        double sum = 0;
        size_t count = 0, shining = 0;
        for (int y = img.height / 8; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const std::uint8_t* p = &img.rgba[size_t(y * img.width + x) * 4];
                const double luminance = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                sum += luminance;
                ++count;
                if (luminance > 225) ++shining;
            }
        const double mean = sum / double(count);
        EXPECT_GE(mean, c.minMean) << c.level;
        EXPECT_LE(mean, c.maxMean) << c.level;
        EXPECT_GE(shining, c.minShining) << c.level << " (mean brightness " << mean << ")";
    }
}

// Lights Out at night: standing at each lamp, the room is seen with the lamp on and
// again just after it is switched off. The lamp itself (bulb, shade and the glow on the
// floor) is left out of the comparison; what is left, the walls, floor and furniture
// around it, must be clearly darker without the lamp's light.
TEST_F(ContentScreenshotTest, EachLampSwitchedOffDarkensItsRoom) {
    struct Case {
        const char* lamp;
        std::vector<const char*> route; // walked through before reaching the lamp
    };
    const Case cases[] = {
        {"Hall Lamp", {}},
        {"Living Lamp", {"Hall", "Living Room"}},
        {"Kitchen Lamp", {"Living Room", "Kitchen"}},
    };
    const std::string level = "/Levels/Lights Out/";
    fs::path script = dir / "lamps.script";
    {
        std::ofstream out(script);
        out << "set-key Activity " << levelIndex("Lights Out") << "\nscene GamePlay\nwait 1 s\n";
        for (size_t i = 0; i < std::size(cases); ++i) {
            for (const char* stop : cases[i].route)
                out << "walk-to \"" << level << "Route/" << stop << "\"\n";
            out << "walk-to \"" << level << cases[i].lamp << "\" 0.9\nwait 1 s\n"
                << "screenshot " << (dir / ("on" + std::to_string(i) + ".png")).string() << "\n"
                << "call \"" << level << cases[i].lamp << "/Light\" GameObject.SetActive false\nwait 0.1 s\n"
                << "screenshot " << (dir / ("off" + std::to_string(i) + ".png")).string() << "\n";
        }
    }
    ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].lamp);
        PngImage on = read(dir / ("on" + std::to_string(i) + ".png"));
        PngImage off = read(dir / ("off" + std::to_string(i) + ".png"));
        ASSERT_GT(on.width, 0);
        ASSERT_EQ(on.width, off.width);
        ASSERT_EQ(on.height, off.height);
        auto luminance = [](const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; };
        double lit = 0, dark = 0;
        for (int y = on.height / 8; y < on.height; ++y)
            for (int x = 0; x < on.width; ++x) {
                size_t at = size_t(y * on.width + x) * 4;
                const double before = luminance(&on.rgba[at]);
                if (before > 200) continue; // the lamp itself
                lit += before;
                dark += luminance(&off.rgba[at]);
            }
        ASSERT_GT(lit, 0);
        EXPECT_LT(dark, lit * 0.7) << "mean brightness around the lamp fell only to " << dark / lit
                                   << " of its lit value";
    }
}

// Soft contact shadows ground what stands on the floor: with time stopped, the same view
// is taken with a shade shown and again with it hidden. Hiding it only ever brightens,
// and what it brightens is floor at the given place on screen (under the mother's feet,
// under the classroom's desks and chairs), clearly darker with the shade.
TEST_F(ContentScreenshotTest, ContactShadowsDarkenTheFloorUnderTheMotherAndTheDesks) {
    struct Case {
        const char* what;
        const char* level;              // the level's name
        const char* setUp;              // script lines that bring the view
        const char* shade;              // the shade hidden for the second picture
        float left, right, top, bottom; // where on screen the shade must darken (fractions)
        int pixels;                     // at least this many pixels darkened
    };
    const Case cases[] = {
        {"the mother on the lawn", "School Bus",
         "scene GamePlay\nwait 1 s\nwalk-to at 0.5 14\nwalk-to at -10 13\n"
         "walk-to at -10 8\nwalk-to at -10 9 0.3\nwait 0.5 s\n",
         "/Player/ContactShadow", 0.35f, 0.65f, 0.45f, 0.95f, 400},
        {"the classroom's desks", "Attendance", "scene GamePlay\nwait 5 s\n",
         "/School/School/Contact_Shadows", 0.12f, 0.98f, 0.3f, 1.0f, 5000},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        fs::path on = dir / ("on" + std::to_string(i) + ".png"),
                 off = dir / ("off" + std::to_string(i) + ".png");
        fs::path script = dir / ("shade" + std::to_string(i) + ".script");
        const int level = levelIndex(c.level);
        ASSERT_GE(level, 0) << c.level << " is not among the levels";
        std::ofstream(script) << "set-key Activity " << level << "\n"
                              << c.setUp << "time-scale 0\nwait 3 frames\nscreenshot " << on.string()
                              << "\ncall \"" << c.shade
                              << "\" GameObject.SetActive false\nwait 3 frames\nscreenshot " << off.string()
                              << "\n";
        ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
        PngImage a = read(on), b = read(off);
        ASSERT_GT(a.width, 0);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        auto luminance = [](const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; };
        int darkened = 0, outside = 0, brightened = 0;
        double shaded = 0, open = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                size_t at = size_t(y * a.width + x) * 4;
                double with = luminance(&a.rgba[at]), without = luminance(&b.rgba[at]);
                if (with > without + 3) ++brightened;
                if (without - with <= 3) continue;
                bool inside = x >= a.width * c.left && x <= a.width * c.right && y >= a.height * c.top &&
                              y <= a.height * c.bottom;
                if (!inside) {
                    ++outside;
                    continue;
                }
                ++darkened;
                shaded += with;
                open += without;
            }
        EXPECT_EQ(brightened, 0) << "a shade only darkens";
        EXPECT_EQ(outside, 0) << "pixels darkened away from where the shade lies";
        EXPECT_GT(darkened, c.pixels) << "the shade should cover floor";
        ASSERT_GT(open, 0);
        EXPECT_LT(shaded, open * 0.88)
            << "the patch is only " << shaded / open << " as bright with its shade";
    }
}

// The bedtime level's camera shows the kids' beds with the yellow story book
// on the toy box between them, the one strongly yellow thing in the room.
TEST_F(ContentScreenshotTest, BedtimeOpensWithTheStoryBookInView) {
    fs::path png = dir / "bedtime.png";
    fs::path script = dir / "bedtime.script";
    std::ofstream(script) << "set-key Activity " << levelIndex("Bedtime")
                          << "\n"
                             "scene GamePlay\n"
                             "wait 3 s\n"
                             "screenshot "
                          << png.string() << "\n";
    ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    int yellow = 0;
    for (int y = img.height / 8; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2) {
            const std::uint8_t* p = &img.rgba[size_t(y * img.width + x) * 4];
            if (p[0] > 90 && p[1] > p[0] * 0.55 && p[1] > 2 * p[2] + 20) ++yellow;
        }
    EXPECT_GT(yellow, 25) << "the story book should be in view";
}

// The on-foot controls, in reference units from the screen's centre: the
// stick's centre at the foot of the left edge, the Jump and Run buttons at the right.
constexpr engine::Vec2 StickCentre{-710, 290};
constexpr engine::Vec2 JumpButton{770, 300};
constexpr engine::Vec2 RunButton{530, 390};

TEST_F(ContentScreenshotTest, HoldingWWalksTheMotherAndTheCameraFollows) {
    fs::path before = dir / "before.png", after = dir / "after.png", script = dir / "walk.script";
    // She first goes to the open lawn at the left of the front garden, facing the street.
    std::ofstream(script) << "set-key Activity " << levelIndex("School Bus")
                          << "\n"
                             "scene GamePlay\n"
                             "wait 1 s\n"
                             "walk-to at 0.5 14\n"
                             "walk-to at -10 13\n"
                             "walk-to at -10 8\n"
                             "walk-to at -10 9 0.3\n"
                             "wait 0.3 s\n"
                             "screenshot "
                          << before.string()
                          << "\n"
                             "mark\n"
                             "key down w\n"
                             "wait 2 s\n"
                             "key up w\n"
                             "expect moved Player 1.5\n"
                             "expect moved \"Main Camera\" 1.5\n"
                             "screenshot "
                          << after.string() << "\n";
    ASSERT_EQ(0, runGame({"run", "--script", script.string()}));
    PngImage a = read(before), b = read(after);
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // The camera came along: the whole view changed, not only where she walked.
    int changed = 0, sampled = 0;
    for (int y = 0; y < a.height; y += 4)
        for (int x = 0; x < a.width; x += 4, ++sampled) {
            const std::uint8_t* p = &a.rgba[size_t(y * a.width + x) * 4];
            const std::uint8_t* q = &b.rgba[size_t(y * b.width + x) * 4];
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40) ++changed;
        }
    EXPECT_GT(changed * 4, sampled) << changed << " of " << sampled << " sampled pixels changed";
    // And she is still in the middle of the view: her coral blouse in the
    // centre of the screen, below the top bar.
    for (const PngImage* img : {&a, &b}) {
        int blouse = 0;
        for (int y = img->height / 4; y < img->height * 3 / 5; ++y)
            for (int x = img->width * 9 / 20; x < img->width * 11 / 20; ++x) {
                const std::uint8_t* p = &img->rgba[size_t(y * img->width + x) * 4];
                if (p[0] > 110 && p[0] - p[1] > 50 && p[0] - p[2] > 50) ++blouse;
            }
        EXPECT_GE(blouse, 25) << (img == &a ? "before" : "after") << " the walk";
    }
    // On a desktop the on-screen controls stay hidden: grass where the stick would be.
    const std::uint8_t* stick = at(b, StickCentre);
    EXPECT_TRUE(near(stick, 0x34, 0x6D, 0x24)) << "no stick on a desktop, saw " << describe(stick);
}

TEST_F(ContentScreenshotTest, OnAPhoneTheStickWalksTheMother) {
    fs::path png = dir / "stick.png", script = dir / "stick.script";
    // The stick's centre in window pixels (1280x720 draws the 1920x1080 layout at 2/3).
    std::ofstream(script) << "set-key Activity " << levelIndex("School Bus")
                          << "\n"
                             "scene GamePlay\n"
                             "wait 2.5 s\n"
                             "mark\n"
                             "touch begin 0 167 553\n"
                             "touch move 0 167 480\n"
                             "wait 1.5 s\n"
                             "expect moved Player 0.3\n"
                             "screenshot "
                          << png.string()
                          << "\n"
                             "touch end 0 167 480\n";
    ASSERT_EQ(0, runGame({"run", "--mobile", "--script", script.string()}));
    PngImage img = read(png);
    ASSERT_GT(img.width, 0);
    struct Spot {
        const char* what;
        engine::Vec2 at;
        int r, g, b;
    };
    for (const Spot& spot : {Spot{"the knob pushed to the top of its ring",
                                  StickCentre + engine::Vec2{0, -95}, 0xE0, 0x7A, 0x5F},
                             Spot{"the Jump button", JumpButton, 0x81, 0xB2, 0x9A},
                             Spot{"the Run button", RunButton, 0x3D, 0x5A, 0x80}}) {
        const std::uint8_t* p = at(img, spot.at);
        EXPECT_TRUE(near(p, spot.r, spot.g, spot.b)) << spot.what << ": saw " << describe(p);
    }
    // Where the knob rests, the world shows through the ring: the knob has left it.
    const std::uint8_t* rest = at(img, StickCentre);
    EXPECT_FALSE(near(rest, 0xE0, 0x7A, 0x5F)) << "the knob still at rest: saw " << describe(rest);
}

} // namespace
