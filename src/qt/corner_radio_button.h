#pragma once
// The radio button of the corner choice (RB1). Its caption begins with blanks that leave room for
// the corner list, which lies over the start of the caption; the text after them is drawn right
// after the list, wherever the blanks would end in the font at hand. In a font whose ideographic
// space is wider than the designed one, the blanks alone would push the end of the text out of
// the button.

#include <QPointer>

#include "qt/mode_radio_button.h"

namespace kestrova {

class CornerRadioButton : public ModeRadioButton {
    Q_OBJECT

  public:
    using ModeRadioButton::ModeRadioButton;

    /// The control that lies over the start of the caption.
    void setCoveringControl(QWidget* control) { m_covering = control; }

    /// The caption without its leading blanks: the text the user reads.
    QString visibleText() const;
    /// Where the visible text is drawn, in the button's coordinates.
    QRect visibleTextRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointer<QWidget> m_covering;
};

}  // namespace kestrova
