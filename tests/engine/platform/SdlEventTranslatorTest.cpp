/*
 * These tests build SDL events by hand and check the window events they are translated into,
 * without opening a window. The translator is called statically with the event, the window size
 * and the drawable size, and returns an optional that is empty for events the engine has no use
 * for. Mouse positions and movements are scaled from window units to drawable pixels, while finger
 * values, which SDL gives as fractions of the window, are multiplied by the drawable size.
 */
#include "engine/platform/SdlEventTranslator.h"

#include <gtest/gtest.h>

#include <utility>

#include <cstring>

namespace engine {
namespace {

// A 100x50 window drawn at 200x100 pixels, as on a high-density screen.
const Vec2 WindowSize{100, 50};
// Both axes scale by 2, from 200/100 and 100/50, so expected mouse values are twice the SDL ones.
const Vec2 Drawable{200, 100};

// The event starts zeroed, so a test depends only on the fields set here.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlEventTranslatorTest, KeyNamesAreLowerCaseSdlNames) {
    struct Case {
        SDL_Keycode sym;
        const char* name;
    };
    for (Case c : {Case{SDLK_w, "w"}, Case{SDLK_a, "a"}, Case{SDLK_k, "k"}, Case{SDLK_SPACE, "space"},
                   Case{SDLK_LSHIFT, "left shift"}, Case{SDLK_ESCAPE, "escape"}, Case{SDLK_UP, "up"},
                   Case{SDLK_LEFT, "left"}, Case{SDLK_F1, "f1"}, Case{SDLK_RETURN, "return"}}) {
        auto down = SdlEventTranslator::translate(key(SDL_KEYDOWN, c.sym), WindowSize, Drawable);
        // Stops the test on an empty result, since the lines below dereference it.
        ASSERT_TRUE(down);
        EXPECT_EQ(down->type, WindowEvent::Type::KeyDown);
        EXPECT_EQ(down->key, c.name);
        EXPECT_FALSE(down->repeat);
    }
    auto repeat = SdlEventTranslator::translate(key(SDL_KEYDOWN, SDLK_w, 1), WindowSize, Drawable);
    EXPECT_TRUE(repeat->repeat);
    auto up = SdlEventTranslator::translate(key(SDL_KEYUP, SDLK_SPACE), WindowSize, Drawable);
    EXPECT_EQ(up->type, WindowEvent::Type::KeyUp);
    EXPECT_EQ(up->key, "space");
    // A key without a name gives no event, so listeners do not receive an empty key.
    EXPECT_FALSE(SdlEventTranslator::translate(key(SDL_KEYDOWN, SDLK_UNKNOWN), WindowSize, Drawable));
}

TEST(SdlEventTranslatorTest, MouseIsInDrawablePixelsWithLeftRightMiddleNumbering) {
    struct Case {
        Uint8 sdlButton;
        int button;
    };
    // SDL numbers the buttons left 1, middle 2, right 3, so subtracting one is not enough: right
    // and middle must also change places. X1 is 4 in SDL and becomes 3.
    for (Case c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2},
                   Case{SDL_BUTTON_X1, 3}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = c.sdlButton;
        e.button.x = 10;
        e.button.y = 20;
        auto out = SdlEventTranslator::translate(e, WindowSize, Drawable);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->type, WindowEvent::Type::MouseDown);
        EXPECT_EQ(out->button, c.button);
        EXPECT_EQ(out->position, (Vec2{20, 40}));
    }
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 50;
    move.motion.y = 25;
    move.motion.xrel = -3;
    move.motion.yrel = 4;
    auto out = SdlEventTranslator::translate(move, WindowSize, Drawable);
    EXPECT_EQ(out->type, WindowEvent::Type::MouseMove);
    EXPECT_EQ(out->position, (Vec2{100, 50}));
    // Relative motion is scaled like the position, so (-3, 4) becomes (-6, 8).
    EXPECT_EQ(out->delta, (Vec2{-6, 8}));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // A flipped wheel reports its values with the opposite sign, so 1.5 has to come out as -1.5.
    // It is not doubled, because wheel steps are not a distance in pixels.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(SdlEventTranslator::translate(wheel, WindowSize, Drawable)->delta, (Vec2{0, -1.5f}));
}

TEST(SdlEventTranslatorTest, FingersArriveNormalisedAndLeaveInPixels) {
    SDL_Event e{};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    e.tfinger.dx = 0.1f;
    e.tfinger.dy = -0.5f;
    auto out = SdlEventTranslator::translate(e, WindowSize, Drawable);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->type, WindowEvent::Type::FingerMove);
    EXPECT_EQ(out->fingerId, 42);
    // 0.5 of 200 and 0.25 of 100. Using the window size by mistake would give (50, 12.5).
    EXPECT_EQ(out->position, (Vec2{100, 25}));
    // A tolerance is needed because 0.1f is not exactly one tenth.
    EXPECT_NEAR(out->delta.x, 20, 1e-4f);
    EXPECT_NEAR(out->delta.y, -50, 1e-4f);
    e.type = SDL_FINGERDOWN;
    EXPECT_EQ(SdlEventTranslator::translate(e, WindowSize, Drawable)->type, WindowEvent::Type::FingerDown);
    e.type = SDL_FINGERUP;
    EXPECT_EQ(SdlEventTranslator::translate(e, WindowSize, Drawable)->type, WindowEvent::Type::FingerUp);
}

TEST(SdlEventTranslatorTest, WindowTextAndQuit) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    auto resize = SdlEventTranslator::translate(e, WindowSize, Drawable);
    EXPECT_EQ(resize->type, WindowEvent::Type::Resize);
    // The size comes from the drawable argument. The event's own size fields are zero here, and
    // SDL would fill them in window units, not pixels.
    EXPECT_EQ(resize->size, Drawable);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(SdlEventTranslator::translate(e, WindowSize, Drawable)->type, WindowEvent::Type::FocusLost);
    // Minimised and hidden both count as Hidden, and restored and shown as Shown, so users of
    // these events need not tell the SDL variants apart.
    for (auto [sdl, type] : {std::pair{SDL_WINDOWEVENT_MINIMIZED, WindowEvent::Type::Hidden},
                             std::pair{SDL_WINDOWEVENT_HIDDEN, WindowEvent::Type::Hidden},
                             std::pair{SDL_WINDOWEVENT_RESTORED, WindowEvent::Type::Shown},
                             std::pair{SDL_WINDOWEVENT_SHOWN, WindowEvent::Type::Shown}}) {
        e.window.event = static_cast<Uint8>(sdl);
        EXPECT_EQ(SdlEventTranslator::translate(e, WindowSize, Drawable)->type, type);
    }
    e.window.event = SDL_WINDOWEVENT_MOVED;
    // Moving the window gives no event.
    EXPECT_FALSE(SdlEventTranslator::translate(e, WindowSize, Drawable));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL keeps the text in a fixed array inside the event, so a test string must be short. The
    // accented letter checks that text outside ASCII comes through unchanged.
    std::strcpy(text.text.text, "é!");
    EXPECT_EQ(SdlEventTranslator::translate(text, WindowSize, Drawable)->text, "é!");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(SdlEventTranslator::translate(quit, WindowSize, Drawable)->type, WindowEvent::Type::Quit);

    // A window that reports no size (minimised) must not divide by zero.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 7;
    // With no size to divide by, the scale falls back to 1 and the 7 passes through as it is.
    EXPECT_EQ(SdlEventTranslator::translate(move, {0, 0}, {0, 0})->position, (Vec2{7, 0}));
}

} // namespace
} // namespace engine
