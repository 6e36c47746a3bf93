#pragma once
// Dialogs answered in the user's place from a queue of answers, each empty optional standing for
// a cancelled dialog.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "form/form_view.h"

namespace kestrova::test {

/// The next answer; a dialog without one left is cancelled.
template <typename Answer>
std::optional<Answer> nextAnswer(std::deque<std::optional<Answer>>& answers) {
    if (answers.empty()) {
        return std::nullopt;
    }
    std::optional<Answer> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

/// A view (the form's fake one or a real window) whose dialogs answer from queues; an unanswered
/// dialog is cancelled. It records what each dialog was shown with and every error box's text.
template <typename View>
class AnsweredDialogs : public View {
  public:
    using View::View;

    std::optional<std::vector<std::string>> askOpen(OpenRequest& request) override {
        openShown.push_back(request);
        return nextAnswer(openAnswers);
    }
    std::optional<std::string> askSave(const SaveRequest& request) override {
        saveShown.push_back(request);
        return nextAnswer(saveAnswers);
    }
    std::optional<Colour> askColour(Colour initial) override {
        colourShown.push_back(initial);
        return nextAnswer(colourAnswers);
    }
    void showError(const std::string& text) override { errors.push_back(text); }

    std::deque<std::optional<std::vector<std::string>>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<Colour>> colourAnswers;
    std::vector<OpenRequest> openShown;
    std::vector<SaveRequest> saveShown;
    std::vector<Colour> colourShown;
    std::vector<std::string> errors;
};

}  // namespace kestrova::test
