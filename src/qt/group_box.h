#pragma once
// A group box drawn as Windows draws one: an etched frame whose top line runs through the middle
// of the caption's line, the caption standing over a gap in it a few pixels from the left. The
// window's layout places the controls of each group just below that line; Qt's styles draw the
// frame below the whole caption instead, where it would cross them.

#include <QGroupBox>

namespace kestrova {

class GroupBox : public QGroupBox {
    Q_OBJECT

  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    /// The frame, in the box's coordinates.
    QRect frameArea() const;
    /// The caption with the gap around it, in the box's coordinates.
    QRect captionArea() const;
};

}  // namespace kestrova
