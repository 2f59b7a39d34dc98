// "Panel": what the LCD of the simulated board shows, live. Shown only with
// the simulated board. Zooms in steps (25 % to 800 %): below 1:1 each screen
// pixel averages the panel pixels it covers, above it every panel pixel is a
// crisp square; a picture larger than the window scrolls. Ctrl + wheel and
// Ctrl + / Ctrl - change the zoom, which the title shows ("Panel - 50 %").
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <string>

#include "sim/panel.h"

class QScrollArea;

namespace zq {

class PanelCanvas;

class PanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit PanelWindow(sim::SimulatedBoard& board, QWidget* parent = nullptr);

    // The panel as an 8-bit RGB picture of exactly the panel's size.
    QImage Panel_Image() const;
    // Writes that picture as PNG; false with why() set on failure.
    bool Save_Png(const QString& path);
    // The same with the file name as the bytes the system uses.
    bool Save_Png_Bytes(const std::string& path);
    const QString& why() const { return why_; }

    // The zoom in percent, one of Zoom_Steps() (panel/panel_zoom.h).
    int Zoom() const { return zoom_; }
    // Sets the zoom, the title, and a window size that shows the whole
    // picture where the screen has room for it.
    void Set_Zoom(int percent);
    // Picks the largest zoom up to 100 % whose window fits in area, and
    // places the window at area's top-left corner.
    void Fit_Into(const QRect& area);
    // The picture as it is on screen at the current zoom.
    QImage Shown_Image() const { return Shown_Picture(); }

public slots:
    // Marks the picture stale; it is brought up to date once, before the
    // next paint, however many requests changed it in between. A moved PIP
    // costs only the places it left and took, so dragging one stays smooth.
    void Display_Changed();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize Window_Size_For(int percent) const;
    // Composes what changed since the last time; records the screen pixels
    // that changed in pending_.
    void Catch_Up() const;
    void Copy_Area(const sim::Rect& area) const;
    const QImage& Shown_Picture() const;

    sim::SimulatedBoard& board_;
    mutable sim::PanelImage composed_;
    mutable sim::PanelLayout layout_;
    mutable bool composed_once_ = false;
    mutable QImage image_;  // composed_, as the RGB32 picture Qt paints
    mutable bool stale_ = true;
    mutable QImage shown_;  // image_ at zoom_, unless that is 100 %
    mutable int shown_zoom_ = 0;
    mutable QRegion pending_;
    mutable bool pending_whole_ = false;
    int zoom_ = 100;
    bool catch_up_pending_ = false;
    QScrollArea* scroll_ = nullptr;
    PanelCanvas* canvas_ = nullptr;
    QString why_;
    friend class PanelCanvas;
};

// Beside the status window, at the largest zoom up to 1:1 that fits the room
// left on the screen; where little room is left, over the status window's
// right part, since keeping the panel on the screen matters more than its
// place.
void Place_Panel(PanelWindow& panel, const QWidget* main, const QWidget* status);

}  // namespace zq
