// "Panel": what the LCD of the simulated board shows, live. Shown only with
// the simulated board; zooms in whole steps (1:2, 1:1, 2:1, ...) with nearest
// neighbour so every panel pixel stays a crisp square.
#pragma once

#include <QImage>
#include <QWidget>

namespace zq::sim {
class SimulatedBoard;
}

namespace zq {

class PanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit PanelWindow(sim::SimulatedBoard& board, QWidget* parent = nullptr);

    // The panel as an 8-bit RGB picture of exactly the panel's size.
    QImage Panel_Image() const;
    // Writes that picture as PNG; false with why() set on failure.
    bool Save_Png(const QString& path);
    const QString& why() const { return why_; }

public slots:
    // Marks the picture stale; it is composed again once, before the next
    // paint, however many requests changed it in between.
    void Display_Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    sim::SimulatedBoard& board_;
    mutable QImage image_;
    mutable bool stale_ = true;
    QString why_;
};

}  // namespace zq
