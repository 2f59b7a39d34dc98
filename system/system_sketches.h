// The settings window's illustrations: where the clocks come from, and on
// which PCLK edge the panel takes the data. Drawn, not loaded, so they
// scale with the font and need no picture files.
#pragma once

#include <QWidget>

namespace zq {

class ClockSourcesSketch : public QWidget {
public:
    explicit ClockSourcesSketch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PclkEdgeSketch : public QWidget {
public:
    PclkEdgeSketch(bool rising, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool rising_;
};

}  // namespace zq
