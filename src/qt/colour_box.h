#pragma once
// A drop-down list of colours, each with a swatch and a name: a custom-colour entry on top, then
// the standard, extended and system colours. Choosing the custom entry asks for a colour.

#include <functional>
#include <optional>

#include <QComboBox>
#include <QElapsedTimer>

#include "form/colour_list.h"

namespace kestrova {

class ColourBox : public QComboBox {
    Q_OBJECT

  public:
    /// Asks the user for a colour, starting at `initial`; nothing when cancelled.
    using ColourPicker = std::function<std::optional<Colour>(Colour initial)>;

    explicit ColourBox(QWidget* parent = nullptr);

    void setColourPicker(ColourPicker picker) { m_picker = std::move(picker); }

    /// Selects the listed item of `colour`, or else the custom entry set to `colour`. Emits
    /// nothing.
    void setSelectedColour(Colour colour);
    /// The colour of the selected item (the custom entry's own colour when it is selected);
    /// black when nothing is selected.
    Colour selectedColour() const;

    static constexpr int kCustomIndex = kCustomColourItem;

  signals:
    /// The user chose a listed colour or confirmed one through the custom entry.
    void colourChosen();
    /// The user double-clicked the box.
    void doubleClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onActivated(int index);
    void reportDoubleClick();
    void setCustomColour(Colour colour);

    ColourPicker m_picker;
    int m_lastIndex = -1;        // restored when the custom entry's dialog is cancelled
    QElapsedTimer m_pressTimer;  // since the last press on the box, until its double click
};

}  // namespace kestrova
