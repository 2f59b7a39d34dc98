/*
 * Composes the simulated board's panel into a cached picture and serves both painting and PNG
 * saving from that cache. Display_Changed only marks the cache stale and asks for a repaint;
 * whichever of paint or save comes next goes through Panel_Image, which composes again and clears
 * the mark. A failed save leaves its reason in why_, which the context menu then shows.
 */
#include "app/panel_window.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>

#include <cmath>

#include "system/replace_file.h"

#include "app/prompts.h"
#include "sim/panel.h"

namespace zq {

PanelWindow::PanelWindow(sim::SimulatedBoard& board, QWidget* parent)
    : QWidget(parent), board_(board) {
    setObjectName("PanelWindow");
    setWindowTitle("Panel");
    const QImage first = Panel_Image();
    resize(first.width(), first.height());
    setMinimumSize(100, 60);
    setToolTip("Right-click to save the panel as PNG");
}

// Refreshes the mutable cache although const. The board is read only while stale_ is set, so a
// change not announced through Display_Changed stays unseen.
QImage PanelWindow::Panel_Image() const {
    if (stale_) {
        const sim::PanelImage p = sim::Compose_Panel(board_);
        QImage img(p.width, p.height, QImage::Format_RGB32);
        for (int y = 0; y < p.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
            for (int x = 0; x < p.width; ++x) row[x] = 0xFF000000u | p.rgb[size_t(y) * p.width + x];
        }
        image_ = img;
        stale_ = false;
    }
    return image_;
}

// why_ is written only on failure and a later success does not clear it, so read it only after
// false.
bool PanelWindow::Save_Png(const QString& path) {
    // Encoded in memory first, then written whole or not at all, so a full
    // disk never leaves half a picture in place of an older one.
    const QImage rgb = Panel_Image().convertToFormat(QImage::Format_RGB888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!rgb.save(&buffer, "PNG")) {
        why_ = "cannot encode the panel as PNG";
        return false;
    }
    const ReplaceOutcome out = Replace_File(path.toStdString(), std::string_view(png.constData(), png.size()));
    if (!out.ok) {
        why_ = "cannot write " + path + ": " + QString::fromStdString(out.reason);
        return false;
    }
    return true;
}

void PanelWindow::Display_Changed() {
    stale_ = true;
    update();
}

void PanelWindow::paintEvent(QPaintEvent*) {
    const QImage img = Panel_Image();
    QPainter p(this);
    p.fillRect(rect(), QColor(40, 40, 40));
    if (img.isNull()) return;
    // Whole zoom steps (or whole fractions below 1:1) keep every panel pixel
    // the same size on screen, so single-pixel details read true.
    double scale = std::min(double(width()) / img.width(), double(height()) / img.height());
    // An 800 by 480 panel in a 500 by 400 window gives 0.625, then 1 / ceil(1.6) = 1/2: 400 by
    // 240, drawn from (50, 80).
    scale = scale >= 1.0 ? std::floor(scale) : 1.0 / std::ceil(1.0 / scale);
    const QSize size(int(img.width() * scale), int(img.height() * scale));
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, img);
}

void PanelWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction("Save Panel as PNG...");
    // exec returns null when the menu is dismissed, which ends here too.
    if (menu.exec(event->globalPos()) != save) return;
    const auto choice = prompts().Save_File(this, "Save Panel", "PNG Picture (*.png)", "png");
    if (!choice) return;
    if (!Save_Png(choice->path)) prompts().Message("Panel", why_);
}

}  // namespace zq
