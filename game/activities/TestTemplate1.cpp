/*
 * Runs a quiz over a list of question entries. Submit and Skip disable both buttons, set waiting_
 * and queue a delayed call: ShowNext after a right answer or a skip, RefreshUI after a wrong
 * answer. ShowNext advances the index or fires the end event, then goes through RefreshUI, which
 * enables the buttons again and redraws the panel. These steps share currentActiveIndex and
 * waiting_, and onEnable puts both back to their starting values.
 */
#include "game/activities/TestTemplate1.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/CaseFold.h"
#include "engine/ui/Utf16.h"

#include <string>

namespace game {

namespace {
// Character by character (UTF-16 units) apart from letter case, in every
// script; nothing trimmed.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return engine::equalIgnoringCase(engine::toUtf16(a), engine::toUtf16(b));
}
} // namespace

// Null stands for an index outside the list as well as for an entry left empty, so callers test a
// single pointer. RefreshUI relies on this when it asks for entry -1 at the first question.
TemplateQuestions1* TestTemplate1::entry(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= templateQuestions1.size()) return nullptr;
    return templateQuestions1[static_cast<size_t>(index)].get();
}

// The flag works both ways: a picture whose showImage is false is switched off, not left as it
// was.
void TestTemplate1::showImageOf(const TemplateQuestions1* q) {
    if (q && q->image) q->image->setActive(q->showImage);
}

// The index counts from zero and the label from one, so index 0 of 5 questions reads "1/5".
void TestTemplate1::showProgress() {
    if (questionNumberText)
        questionNumberText->setText(std::to_string(currentActiveIndex + 1) + "/" +
                                    std::to_string(totalQuestions));
    if (questionText) {
        const TemplateQuestions1* q = entry(currentActiveIndex);
        questionText->setText(q ? q->question : std::string());
    }
}

void TestTemplate1::setButtons(bool interactable) {
    if (submitButton) submitButton->interactable = interactable;
    if (skipBtn) skipBtn->interactable = interactable;
}

void TestTemplate1::onEnable() {
    // A verdict whose delayed call was dropped when the panel was switched off
    // would leave both buttons disabled for good: clear it as the call would have.
    if (waiting_) {
        setButtons(true);
        if (confirmationText) confirmationText->setText("");
        if (inputField) inputField->setText("");
        waiting_ = false;
    }
    currentActiveIndex = 0;
    showProgress();
    showImageOf(entry(0));
}

// A missing entry or input field counts as empty text, so an empty input is the right answer to an
// empty entry.
bool TestTemplate1::CompareString() const {
    const TemplateQuestions1* q = entry(currentActiveIndex);
    std::string typed = inputField ? inputField->text() : std::string();
    return sameIgnoringCase(typed, q ? q->answer : std::string());
}

void TestTemplate1::Submit() {
    setButtons(false);
    waiting_ = true;
    if (CompareString()) {
        if (confirmationText) confirmationText->setText("Correct");
        sound(CorrectSound);
        invoke("ShowNext", 1);
    } else {
        if (confirmationText) confirmationText->setText("Wrong");
        sound(WrongSound);
        invoke("RefreshUI", 1);
    }
}

void TestTemplate1::sound(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(clip);
}

void TestTemplate1::Skip() {
    setButtons(false);
    waiting_ = true;
    invoke("ShowNext", 1);
}

void TestTemplate1::DisplayHint() {
    const TemplateQuestions1* q = entry(currentActiveIndex);
    if (hintText) hintText->setText(q ? q->hint : std::string());
}

void TestTemplate1::ShowNext() {
    // With totalQuestions at 3, index 2 is the last: 2 + 1 equals 3, the event fires and the index
    // stays at 2, so RefreshUI shows that question again.
    if (currentActiveIndex + 1 == totalQuestions)
        OnQuestionareEnd.invoke();
    else
        ++currentActiveIndex;
    RefreshUI();
}

void TestTemplate1::RefreshUI() {
    setButtons(true);
    waiting_ = false;
    if (confirmationText) confirmationText->setText("");
    if (inputField) inputField->setText("");
    showProgress();
    // The picture of the question before is hidden first and the current one shown after. In the
    // reverse order, two neighbouring entries sharing one picture object would end with it
    // switched off.
    if (const TemplateQuestions1* previous = entry(currentActiveIndex - 1); previous && previous->image)
        previous->image->setActive(false);
    showImageOf(entry(currentActiveIndex));
}

void TestTemplate1::QuestionareComplete() {
    log().info("Questionare Is Complete!");
}

// ShowNext and RefreshUI are also named as strings in the invoke calls above, so rename them
// together.
void TestTemplate1::registerType(engine::TypeRegistry& registry) {
    registry.add<TestTemplate1>("TestTemplate1")
        .field("totalQuestions", &TestTemplate1::totalQuestions)
        .field("questionNumberText", &TestTemplate1::questionNumberText)
        .field("questionText", &TestTemplate1::questionText)
        .field("confirmationText", &TestTemplate1::confirmationText)
        .field("inputField", &TestTemplate1::inputField)
        .field("submitButton", &TestTemplate1::submitButton)
        .field("hintText", &TestTemplate1::hintText)
        .field("skipBtn", &TestTemplate1::skipBtn)
        .field("OnQuestionareEnd", &TestTemplate1::OnQuestionareEnd)
        .field("CorrectSound", &TestTemplate1::CorrectSound)
        .field("WrongSound", &TestTemplate1::WrongSound)
        .field("templateQuestions1", &TestTemplate1::templateQuestions1)
        .op("Submit", &TestTemplate1::Submit)
        .op("Skip", &TestTemplate1::Skip)
        .op("DisplayHint", &TestTemplate1::DisplayHint)
        .op("ShowNext", &TestTemplate1::ShowNext)
        .op("RefreshUI", &TestTemplate1::RefreshUI)
        .op("QuestionareComplete", &TestTemplate1::QuestionareComplete);
}

} // namespace game
