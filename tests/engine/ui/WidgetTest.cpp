/*
 * Checks sliders, image fill and registered types through their state, then checks what the
 * painter would draw by reading its list of draw commands. No window or renderer is needed: the
 * painter tests build a tree, ask for the list at a given screen size and time, and look commands
 * up by the name of their source object.
 */
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "tests/engine/ui/UiFixture.h"

#include <cmath>
#include <limits>

namespace uitest {
namespace {

struct Widgets : UiFixture {};

TEST_F(Widgets, SliderValueStaysInItsRange) {
    struct Case {
        float min, max, set, value, normalized;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN falls to the minimum, as 0..1 shows. In the empty range 5..5 the value can only be 5,
    // and its normalized value is 0 rather than the result of a division by zero.
    const Case cases[] = {
        {0, 1, 0.25f, 0.25f, 0.25f},
        {0, 1, 2, 1, 1},
        {0, 1, -3, 0, 0},
        {10, 20, 15, 15, 0.5f},
        {10, 20, 5, 10, 0},
        {0, 1, nan, 0, 0},
        {5, 5, 7, 5, 0},
        {1, 0, 0.5f, 0.5f, 0}, // a reversed range still bounds the value
    };
    for (const Case& c : cases) {
        // A new slider for each case, so no value carries over from the case before.
        auto* slider = world.createObject("Slider", canvas)->addComponent<engine::Slider>();
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(c.value, slider->value()) << c.min << ".." << c.max << " set " << c.set;
        // For a reversed range only the value is checked.
        if (c.min <= c.max) {
            EXPECT_FLOAT_EQ(c.normalized, slider->normalizedValue()) << c.set;
        }
    }
}

TEST_F(Widgets, SliderMovesItsFillAndReportsOnlyRealChanges) {
    auto* slider = world.createObject("Slider", canvas)->addComponent<engine::Slider>();
    auto* fill = box("Fill", &slider->gameObject(), 0, 0, 0, 0)->getComponent<engine::RectTransform>();
    slider->fillRect = fill;
    int changes = 0;
    slider->onValueChanged.addListener([&] { ++changes; });
    slider->setValue(0.4f);
    slider->setValue(0.4f);
    slider->setValue(7); // clamps to 1
    slider->setValue(9); // still 1
    EXPECT_EQ(2, changes);
    EXPECT_FLOAT_EQ(1, fill->anchorMax.x);
    slider->setValue(0.4f);
    EXPECT_FLOAT_EQ(0.4f, fill->anchorMax.x);
}

// The fill is found by position in the tree, not by name. The result is null with no children and
// also while the second child is still empty; a later sibling of the fill does not change it.
TEST_F(Widgets, SliderLayoutFillIsTheImageOnTheFirstChildOfTheSecondChild) {
    auto* slider = world.createObject("Slider", canvas)->addComponent<engine::Slider>();
    EXPECT_EQ(nullptr, slider->layoutFillImage());
    box("Background", &slider->gameObject(), 0, 0, 10, 10);
    engine::GameObject* area = world.createObject("Fill Area", &slider->gameObject());
    EXPECT_EQ(nullptr, slider->layoutFillImage());
    engine::GameObject* fill = box("Fill", area, 0, 0, 10, 10);
    box("Other", area, 0, 0, 10, 10);
    EXPECT_EQ(fill->getComponent<engine::Image>(), slider->layoutFillImage());
}

TEST_F(Widgets, ImageFillAmountIsClamped) {
    auto* image = box("Bar", canvas, 0, 0, 10, 10)->getComponent<engine::Image>();
    // Each pair is the amount set and the amount read back; NaN reads as 0, an empty image.
    const std::pair<float, float> cases[] = {
        {0.5f, 0.5f}, {-1, 0}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1, 1}};
    for (auto [set, expected] : cases) {
        image->setFillAmount(set);
        EXPECT_FLOAT_EQ(expected, image->fillAmount()) << set;
    }
}

TEST_F(Widgets, RegisteredFieldsCanBeSetFromData) {
    // Data writes fields directly; out-of-range values must still read clamped.
    auto* image = box("Bar", canvas, 0, 0, 10, 10)->getComponent<engine::Image>();
    const engine::TypeInfo* info = engine.types().find("Image");
    ASSERT_NE(nullptr, info);
    // The address is that of the field inside the image, so this write bypasses setFillAmount and
    // its clamp. The getter therefore has to bound the value too: 4 is stored and 1 is read.
    for (const auto& f : info->fields)
        if (f.name == "fillAmount") *static_cast<float*>(f.address(*image)) = 4;
    EXPECT_FLOAT_EQ(1, image->fillAmount());
    for (const char* type :
         {"RectTransform", "Canvas", "Text", "Button", "Slider", "InputField", "CanvasGroup"})
        EXPECT_NE(nullptr, engine.types().find(type)) << type;
}

struct Painter : UiFixture {
    // The default screen equals the canvas reference size, so one unit is one pixel unless a test
    // passes another size.
    std::vector<engine::UiDrawCommand> draw(engine::Vec2 screen = {1920, 1080}, double time = 0) {
        return engine::UiPainter::buildDrawList(world, screen, time);
    }
    // Returns the first match, or null. The pointer goes into the list passed in, so the list must
    // outlive it; a temporary list will do only where the result is compared within the same
    // expression.
    static const engine::UiDrawCommand* of(const std::vector<engine::UiDrawCommand>& list,
                                           const std::string& name, engine::UiDrawCommand::Kind kind) {
        for (auto& c : list)
            if (c.source && c.source->name() == name && c.kind == kind) return &c;
        return nullptr;
    }
};

// Each group multiplies the alpha it inherits: Inner gets 0.5 x 0.5 x 0.8 = 0.2, and Label, which
// has no group of its own, 0.5 x 0.5 = 0.25. The markup reaches the text command unparsed.
TEST_F(Painter, GroupAlphaMultipliesDownTheTree) {
    engine::GameObject* outer = box("Outer", canvas, 0, 0, 500, 500);
    outer->addComponent<engine::CanvasGroup>()->alpha = 0.5f;
    engine::GameObject* inner = box("Inner", outer, 0, 0, 100, 100);
    inner->addComponent<engine::CanvasGroup>()->alpha = 0.5f;
    inner->getComponent<engine::Image>()->color = {1, 0, 0, 0.8f};
    auto* label = world.createObject("Label", inner)->addComponent<engine::Text>();
    label->text = "<b>Hi</b>";
    label->color = {1, 1, 1, 1};
    auto list = draw();
    ASSERT_NE(nullptr, of(list, "Inner", engine::UiDrawCommand::Kind::Image));
    EXPECT_FLOAT_EQ(0.2f, of(list, "Inner", engine::UiDrawCommand::Kind::Image)->color.a);
    EXPECT_FLOAT_EQ(0.5f, of(list, "Outer", engine::UiDrawCommand::Kind::Image)->color.a);
    ASSERT_NE(nullptr, of(list, "Label", engine::UiDrawCommand::Kind::Text));
    EXPECT_FLOAT_EQ(0.25f, of(list, "Label", engine::UiDrawCommand::Kind::Text)->color.a);
    EXPECT_EQ("<b>Hi</b>", of(list, "Label", engine::UiDrawCommand::Kind::Text)->text);
}

// Top is made first but has the higher sort order, so its box comes last in the list. An inactive
// object and a disabled image both give no command at all, rather than a transparent one.
TEST_F(Painter, DrawsBackToFrontAndSkipsWhatIsHidden) {
    engine::GameObject* top = makeCanvas("Top", 3);
    box("OnTop", top, 0, 0, 10, 10);
    box("Below", canvas, 0, 0, 10, 10);
    engine::GameObject* hidden = box("Hidden", canvas, 0, 0, 10, 10);
    hidden->setActive(false);
    box("Off", canvas, 0, 0, 10, 10)->getComponent<engine::Image>()->setEnabled(false);
    canvas->getComponent<engine::Canvas>()->sortOrder = 0;
    auto list = draw();
    std::vector<std::string> order;
    for (auto& c : list)
        order.push_back(c.source->name());
    EXPECT_EQ((std::vector<std::string>{"Below", "OnTop"}), order);
}

TEST_F(Painter, ControlTintAndFillReachTheirImage) {
    int clicks = 0;
    engine::Button* b = button("Play", canvas, 0, 0, 100, 40, clicks);
    b->interactable = false;
    engine::GameObject* bar = box("Bar", canvas, 0, 100, 400, 20);
    bar->getComponent<engine::Image>()->setFillAmount(0.25f);
    bar->getComponent<engine::Image>()->fillMethod = engine::FillMethod::Horizontal;
    // Half the reference size gives scale 0.5, so the 100 x 40 button becomes 50 x 20 pixels.
    auto list = draw({960, 540});
    const auto* play = of(list, "Play", engine::UiDrawCommand::Kind::Image);
    ASSERT_NE(nullptr, play);
    EXPECT_EQ(b->disabledColor, play->color);
    EXPECT_EQ((engine::Rect{0, 0, 50, 20}), play->rect);
    const auto* fill = of(list, "Bar", engine::UiDrawCommand::Kind::Image);
    EXPECT_FLOAT_EQ(0.25f, fill->fillAmount);
    EXPECT_EQ(engine::FillMethod::Horizontal, fill->fillMethod);
}

TEST_F(Painter, FocusedFieldShowsABlinkingCaretAfterItsText) {
    engine::GameObject* o = box("Field", canvas, 0, 0, 400, 60);
    auto* field = o->addComponent<engine::InputField>();
    auto* label = world.createObject("Label", o)->addComponent<engine::Text>();
    label->fontSize = 40;
    field->textComponent = label;
    // Nothing is clicked first: typing into the field through the event system is enough for the
    // caret to show.
    events.typeText(*o, "abc");
    // The caret sits after "a", so only that part of "abc" is reported as the text before it.
    field->setCaretPosition(1);
    // The blink depends on the time passed in: the caret is shown at 0.1 and hidden at 0.6. The
    // font size is scaled like the layout, 40 x 0.5 = 20 pixels.
    auto on = draw({960, 540}, 0.1);
    const auto* caret = of(on, "Label", engine::UiDrawCommand::Kind::Caret);
    ASSERT_NE(nullptr, caret);
    EXPECT_EQ("a", caret->textBeforeCaret);
    EXPECT_FLOAT_EQ(20, caret->fontPixels);
    EXPECT_EQ(nullptr, of(draw({960, 540}, 0.6), "Label", engine::UiDrawCommand::Kind::Caret));
    // After a submit the caret is gone even at 0.1, a time at which it showed before.
    events.submit();
    EXPECT_EQ(nullptr, of(draw({960, 540}, 0.1), "Label", engine::UiDrawCommand::Kind::Caret));
}

} // namespace
} // namespace uitest
