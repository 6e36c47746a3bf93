// What the form tells the Qt window to show, and the dialogs it asks through.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "qt/colour_box.h"
#include "qt/corner_radio_button.h"
#include "qt/entry_list_view.h"
#include "qt/image_conversion.h"
#include "qt/main_window.h"
#include "qt/mode_radio_button.h"

namespace kestrova {
void MainWindow::showNames(const EntryList& entries) {
    m_dataList->showNames(&entries);
}

void MainWindow::showSelection(int index) {
    m_dataList->setItemIndex(index);
}

void MainWindow::showEntryPanel(const EntryPanelState& state) {
    // The pairs hold references to the strings in state, so the table copies no text and is valid
    // only as long as state is.
    const std::pair<ControlId, const std::string&> values[] = {
        {kWidthLbl, state.width},
        {kHeightLbl, state.height},
        {kColorLbl, state.colorBits},
        {kMaskLbl, state.mask},
    };
    // Each label's geometry is worked out afresh from its place in the layout, not from where the
    // label is now, so growth for one long number does not carry over to the next, shorter one.
    for (const auto& [id, text] : values) {
        auto* label = control<QLabel>(id);
        label->setText(QString::fromStdString(text));
        // Too narrow for a large number, the label grows to the left.
        const Rect place =
            fittedToText(layoutOf(id).place, label->fontMetrics().horizontalAdvance(label->text()));
        label->setGeometry(place.left, place.top, place.width, place.height);
    }
    m_gb03->setEnabled(state.groupEnabled);
    for (int tag = 0; tag < kModeButtonCount; ++tag) {
        modeButton(tag)->setEnabled(state.modeEnabled[tag]);
    }
    // When no button answers to the tag, the button that was checked before stays checked.
    if (QRadioButton* checked = modeButton(state.checkedMode)) {
        checked->setChecked(true);
    }
    // The tab stops come from the form's own entry panel, not from the state passed in here.
    applyTabStops();
    m_cb1->setCurrentIndex(state.corner);
    m_cb1->setEnabled(state.cornerEnabled);
    // A colour that matches none of the box's named lines goes on its custom line. Setting it here
    // does not emit colourChosen, which follows only a choice by the user.
    m_ccb1->setSelectedColour(state.colour);
    m_ccb1->setEnabled(state.colourEnabled);
}

void MainWindow::showPreview(const PreviewImage& image) {
    if (image.empty()) {
        m_image1->clear();
    } else {
        m_image1->setPixmap(QPixmap::fromImage(toQImage(image)));
    }
}

Colour MainWindow::previewPanelColour() const {
    // The picture draws no background of its own: the panel's shows through.
    return fromQColor(m_image1->palette().color(m_image1->backgroundRole()));
}

void MainWindow::showListButtons(const ListButtonState& state) {
    m_delBtn->setEnabled(state.del);
    m_createBtn->setEnabled(state.create);
    m_clearBtn->setEnabled(state.clear);
}

void MainWindow::showMenu(const MenuState& state) {
    Save_Image()->setEnabled(state.saveImage);
    Save_Mask()->setEnabled(state.saveMask);
    Save_ImageMask()->setEnabled(state.saveImageMask);
    // A submenu is greyed out through the action that stands for it in its parent menu.
    m_changeDepth->menuAction()->setEnabled(state.changeDepth);
    depthItem(state.checkedDepth)->setChecked(true);
}

std::optional<std::vector<std::string>> MainWindow::askOpen(OpenRequest& request) {
    return m_dialogs.open(request, this);
}

std::optional<std::string> MainWindow::askSave(const SaveRequest& request) {
    return m_dialogs.save(request, this);
}

std::optional<Colour> MainWindow::askColour(Colour initial) {
    return m_dialogs.colour(initial, this);
}

void MainWindow::showError(const std::string& text) {
    m_dialogs.error(text, this);
}

void MainWindow::setFrozen(bool frozen) {
    if (frozen) {
        // The focus has to be noted before the window is disabled, because disabling takes it away
        // from the control that has it. The QPointer becomes null if that control is destroyed in
        // the meantime.
        m_focusBeforeFreeze = QApplication::focusWidget();
        setEnabled(false);
        return;
    }
    // Enabling comes first, since a disabled widget cannot take the focus. Controls that were
    // disabled individually stay disabled.
    setEnabled(true);
    if (m_focusBeforeFreeze != nullptr) {
        m_focusBeforeFreeze->setFocus();
    }
}

void MainWindow::processPendingEvents() {
    // Handlers can run inside this call, so the form may be re-entered before it returns.
    QCoreApplication::processEvents();
}

void MainWindow::setScrollTimer(bool on) {
    if (on) {
        // Starting a timer that is already running restarts its interval.
        m_timer1->start();
    } else {
        m_timer1->stop();
    }
}

void MainWindow::scrollList(ScrollDirectionValue direction) {
    // One line of the visible part; the selection does not change.
    m_dataList->verticalScrollBar()->triggerAction(direction == kScrollUp
                                                       ? QAbstractSlider::SliderSingleStepSub
                                                       : QAbstractSlider::SliderSingleStepAdd);
}

void MainWindow::bringToFront() {
    raise();
    activateWindow();
}

void MainWindow::closeWindow() {
    // This goes through closeEvent, like a close by the user.
    close();
}

// Qt rewrites the focus policies of grouped radio buttons when one takes the focus, so this has to
// run again after such a change. Buttons that are not tab stops can still take the focus by a
// click.
void MainWindow::applyTabStops() {
    const auto tabStops = modeTabStops(m_form.entryPanel());
    for (int tag = 0; tag < kModeButtonCount; ++tag) {
        modeButton(tag)->setFocusPolicy(tabStops[tag] ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Alt+T: the focus goes to the transparency group's control the form names.
    if (watched == m_gb03 && event->type() == QEvent::Shortcut) {
        // The order must match the values of GroupControl, which index this array: value 1, for
        // instance, gives kCB1.
        static constexpr ControlId kControls[] = {kRB1, kCB1, kRB2, kRB3, kRB4, kRB5};
        const GroupControl target = groupAcceleratorTarget(m_form.entryPanel());
        if (target != GroupControl::none) {
            control<QWidget>(kControls[static_cast<int>(target)])
                ->setFocus(Qt::ShortcutFocusReason);
        }
        // The event is consumed even when there is no target, so the group box never applies its
        // own choice of focus.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
