// The settings window's status bar: one square per step, green once the
// step is recorded, red until then.
#pragma once

#include <QWidget>

#include <array>

namespace zq {

class StepStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StepStatusBar(QWidget* parent = nullptr);

    void Set_Steps(const std::array<bool, 6>& done);
    bool square_green(int step_index) const;  // step_index 0 to 5
    QColor square_colour(int step_index) const;
    // The panel's own text; the squares are drawn over it, so it is never seen.
    QString panel_text() const { return QStringLiteral("initial status"); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<bool, 6> done_{};
};

}  // namespace zq
