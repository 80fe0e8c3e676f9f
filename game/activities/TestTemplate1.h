#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/activities/TemplateQuestions1.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class TypeRegistry;
} // namespace engine

namespace game {

// A quiz panel: asks the first totalQuestions entries in order, judging the
// typed answer without regard to letter case. A verdict stays up for a second
// with both buttons disabled; then a right answer (or a skip) moves on and a
// wrong one asks the same question again. Past the last question the end list
// fires, and it fires again for every further right answer or skip. The verdict
// sounds (CorrectSound or WrongSound) through this object's AudioSource.
class TestTemplate1 : public engine::Component {
public:
    int32_t totalQuestions = 1;
    engine::Ref<engine::Text> questionNumberText;
    engine::Ref<engine::Text> questionText;
    engine::Ref<engine::Text> confirmationText;
    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Text> hintText;
    engine::Ref<engine::Button> skipBtn;
    engine::EventList OnQuestionareEnd;
    std::shared_ptr<engine::AudioClip> CorrectSound;
    std::shared_ptr<engine::AudioClip> WrongSound;
    // Entries left empty read as a question with empty texts and no picture.
    std::vector<engine::Ref<TemplateQuestions1>> templateQuestions1 =
        std::vector<engine::Ref<TemplateQuestions1>>(10);

    void onEnable() override;

    void Submit();
    void Skip();
    void DisplayHint();
    void ShowNext();
    void RefreshUI();
    bool CompareString() const;
    void QuestionareComplete();

    int32_t currentIndex() const { return currentActiveIndex; }

    static void registerType(engine::TypeRegistry& registry);

private:
    TemplateQuestions1* entry(int32_t index) const;
    void setButtons(bool interactable);
    void showProgress();
    void sound(const std::shared_ptr<engine::AudioClip>& clip);
    static void showImageOf(const TemplateQuestions1* q);

    int32_t currentActiveIndex = 0;
    bool waiting_ = false; // a verdict is showing and its delayed call is pending
};

} // namespace game
