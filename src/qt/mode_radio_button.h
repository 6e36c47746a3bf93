#pragma once
// A radio button of the transparency group. When one of a group's radio buttons takes the focus,
// Qt lets Tab stop at that one alone; which of them Tab stops at is the window's to say, so it is
// told after every focus change.

#include <functional>

#include <QRadioButton>

namespace kestrova {

class ModeRadioButton : public QRadioButton {
    Q_OBJECT

  public:
    using QRadioButton::QRadioButton;

    /// Runs after the button has taken the focus and Qt has set the group's tab stops.
    void setAfterFocus(std::function<void()> afterFocus) { m_afterFocus = std::move(afterFocus); }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QRadioButton::focusInEvent(event);
        if (m_afterFocus) {
            m_afterFocus();
        }
    }

  private:
    std::function<void()> m_afterFocus;
};

}  // namespace kestrova
