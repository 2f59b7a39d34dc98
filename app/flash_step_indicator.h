// The main window's flash button while a flash step runs: its picture gets
// a progress bar over its lower edge and its hint says which step runs and
// how far, so a step is seen with the flash window out of sight. When the
// step ends, fails or is cancelled the plain picture and hint come back.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

#include "tools/flash_step_hint.h"

class QToolButton;

namespace zq {

class FlashStepIndicator : public QObject {
public:
    // picture: the button's index in the tool bar's picture list.
    FlashStepIndicator(QToolButton* button, int picture);

    void Show(const flash::RunningStep& step);
    void Clear();

private:
    // Draws the picture and sets the hint when either reads differently.
    void Update();

    QToolButton* button_;
    int picture_;
    QString hint_;  // the plain hint
    std::optional<flash::RunningStep> step_;
    // A step without a measure (an erase) tells how long it has run: the
    // seconds are counted on between the step's own reports.
    QElapsedTimer since_report_;
    QTimer tick_;
    QString shown_hint_;
    std::optional<int> shown_percent_;
    int shown_seconds_ = -1;
};

}  // namespace zq
