#pragma once
// Dialogs answered in the user's place from a queue of answers, each empty optional standing for
// a cancelled dialog.

#include <deque>
#include <optional>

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

}  // namespace kestrova::test
