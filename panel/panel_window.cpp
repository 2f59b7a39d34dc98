/*
 * Keeps a picture of the simulated board's panel up to date and shows it, zoomed, in a scrolling
 * window. Data runs from the board into composed_, from there into image_, and at zooms other than
 * 100 % into shown_, which the canvas paints. Display_Changed only marks this chain stale;
 * Catch_Up refreshes it on the next paint, save, zoom change or queued update, whichever comes
 * first. Those caches are mutable so that const getters can refresh them.
 */
#include "panel/panel_window.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "panel/panel_zoom.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"
#include "sim/panel.h"
#include "files/input_file.h"
#include "files/replace_file.h"
#include "files/name_bytes.h"

namespace zq {

// The picture at the window's zoom, exactly its size, inside the scroll area.
class PanelCanvas : public QWidget {
public:
    explicit PanelCanvas(PanelWindow& panel) : panel_(panel) {
        // Qt skips erasing the background, so paintEvent has to cover every pixel it is asked for.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const QRect r = event->rect();
        // The same rectangle serves as source and target because Set_Zoom and Display_Changed keep
        // the canvas the size of the shown picture.
        p.drawImage(r.topLeft(), panel_.Shown_Picture(), r);
    }

private:
    PanelWindow& panel_;
};

PanelWindow::PanelWindow(sim::SimulatedBoard& board, QWidget* parent)
    : QWidget(parent, Qt::Window), board_(board) {
    setObjectName("PanelWindow");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("PanelScrollArea");
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setBackgroundRole(QPalette::Dark);
    canvas_ = new PanelCanvas(*this);
    canvas_->setObjectName("PanelCanvas");
    scroll_->setWidget(canvas_);
    // Wheel events reach the viewport first and would scroll the picture; the filter takes those
    // with Ctrl for zooming.
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_);
    setMinimumSize(100, 60);
    setToolTip("Right-click to save the panel as PNG; Ctrl + wheel or Ctrl +/- to zoom");
    // Composes the first picture and sizes canvas and window from it, so canvas_ and scroll_ must
    // exist by now.
    Set_Zoom(100);
}

// The area must lie inside both pictures, which have equal size. Writing through scanLine detaches
// image_ first if a caller still holds a copy from Panel_Image, so that copy keeps its old
// content.
void PanelWindow::Copy_Area(const sim::Rect& area) const {
    for (int y = area.y; y < area.y + area.h; ++y) {
        const uint32_t* from = composed_.rgb.data() + size_t(y) * size_t(composed_.width) + area.x;
        auto* row = reinterpret_cast<uint32_t*>(image_.scanLine(y)) + area.x;
        // RGB32 expects the top byte to be 0xFF.
        for (int x = 0; x < area.w; ++x) row[x] = 0xFF000000u | from[x];
    }
}

void PanelWindow::Catch_Up() const {
    if (!stale_) return;
    stale_ = false;
    // The bridge session's thread may be writing the board meanwhile.
    const std::lock_guard reading(board_.access);
    // Taken under the same lock as the pixels composed below, so layout_ matches what composed_
    // holds.
    const sim::PanelLayout now = sim::Panel_Layout(board_);
    if (!composed_once_ || now.width != layout_.width || now.height != layout_.height) {
        composed_ = sim::Compose_Panel(board_);
        layout_ = now;
        composed_once_ = true;
        image_ = QImage(composed_.width, composed_.height, QImage::Format_RGB32);
        Copy_Area({0, 0, composed_.width, composed_.height});
        // No zoom step is 0, so this forces Shown_Picture to rebuild shown_.
        shown_zoom_ = 0;
        pending_whole_ = true;
        return;
    }
    // The zoomed picture follows along only when it is the one on screen;
    // any other is made again whole when next shown.
    const bool zoomed_kept = zoom_ != 100 && shown_zoom_ == zoom_;
    const std::vector<sim::Rect> areas = sim::Changed_Areas(layout_, now);
    for (const sim::Rect& area : areas) {
        sim::Compose_Panel_Area(board_, now, composed_, area);
        Copy_Area(area);
        const QRect changed(area.x, area.y, area.w, area.h);
        // pending_ counts canvas pixels: at 200 %, a 4 x 3 change at (10, 5) adds 8 x 6 at (20,
        // 10). If shown_ is out of use at another zoom, the unscaled rectangle goes in, which is
        // harmless because pending_whole_ is set below.
        pending_ += zoomed_kept ? Zoom_Area(image_, zoom_, changed, shown_) : changed;
    }
    // shown_ missed these changes. Going from 200 % to 100 %, changing the panel and going back
    // must not bring up the old 200 % picture.
    if (!areas.empty() && !zoomed_kept) {
        shown_zoom_ = 0;
        if (zoom_ != 100) pending_whole_ = true;
    }
    layout_ = now;
}

QImage PanelWindow::Panel_Image() const {
    Catch_Up();
    return image_;
}

const QImage& PanelWindow::Shown_Picture() const {
    Catch_Up();
    if (zoom_ == 100) return image_;
    if (shown_zoom_ != zoom_) {
        shown_ = Zoom_Picture(image_, zoom_);
        shown_zoom_ = zoom_;
    }
    return shown_;
}

bool PanelWindow::Save_Png(const QString& path) {
    return Save_Png_Bytes(Path_Bytes(path));
}

// On failure why_ holds the reason; success leaves it as it was, so it means something only after
// a false return.
bool PanelWindow::Save_Png_Bytes(const std::string& path) {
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
    const ReplaceOutcome out = Replace_File(path, std::string_view(png.constData(), png.size()));
    if (!out.ok) {
        why_ = QString::fromStdString("cannot write " + Shown_Name(path) + ": " + out.reason);
        return false;
    }
    return true;
}

void PanelWindow::Display_Changed() {
    stale_ = true;
    // However many changes arrive before the event loop runs, one queued call handles them. Qt
    // drops that call if the window is destroyed first.
    if (catch_up_pending_) return;
    catch_up_pending_ = true;
    // Once after the burst of changes: compose what changed, give a panel
    // whose size changed a canvas of the new size, repaint what changed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            catch_up_pending_ = false;
            // Must come before the size is read. If a paint has already caught up, this does
            // nothing, but the areas recorded then are still in pending_.
            Catch_Up();
            const QSize size = Zoomed_Size(image_.size(), zoom_);
            if (canvas_->size() != size) {
                canvas_->setFixedSize(size);
                pending_whole_ = true;
            }
            if (pending_whole_)
                canvas_->update();
            else if (!pending_.isEmpty())
                canvas_->update(pending_);
            pending_ = QRegion();
            pending_whole_ = false;
        },
        Qt::QueuedConnection);
}

// The minimum size wins over a small picture: 320 x 240 at 25 % is 80 x 60, so the window gets 100
// x 60.
QSize PanelWindow::Window_Size_For(int percent) const {
    const QSize picture = Zoomed_Size(Panel_Image().size(), percent);
    return picture.expandedTo(minimumSize());
}

void PanelWindow::Set_Zoom(int percent) {
    const auto steps = Zoom_Steps();
    // A percentage outside the steps is ignored, leaving zoom and window alone.
    if (std::find(steps.begin(), steps.end(), percent) == steps.end()) return;
    // Set before Panel_Image, whose Catch_Up compares zoom_ with shown_zoom_ to decide whether
    // shown_ can be kept.
    zoom_ = percent;
    canvas_->setFixedSize(Zoomed_Size(Panel_Image().size(), zoom_));
    canvas_->update();
    setWindowTitle(QString("Panel - %1 %").arg(zoom_));
    // As large as the picture, as far as the screen has room; beyond that
    // the picture scrolls.
    const QRect area = Available_Area(this);
    // resize counts without title bar and borders, so their size comes off the available area.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(Window_Size_For(zoom_).boundedTo(area.size() - frame));
    if (isVisible()) Keep_Inside_Area(this);
}

void PanelWindow::Fit_Into(const QRect& area) {
    const QSize frame = frameGeometry().size() - geometry().size();
    Set_Zoom(Fit_Zoom(Panel_Image().size(), area.size() - frame));
    // Last, because Set_Zoom changes the window's size and may shift a visible window.
    move(area.topLeft());
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:
                Set_Zoom(Next_Zoom(zoom_, +1));
                return;
            case Qt::Key_Minus:
                Set_Zoom(Next_Zoom(zoom_, -1));
                return;
            default:
                break;
        }
    }
    QWidget::keyPressEvent(event);
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0) Set_Zoom(Next_Zoom(zoom_, delta > 0 ? +1 : -1));
            // Consumed even with no vertical movement, so Ctrl + wheel never scrolls the picture.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PanelWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction("Save Panel as PNG...");
    // The text after the tab is only shown in the shortcut column; keyPressEvent handles the keys
    // themselves.
    QAction* zoom_in = menu.addAction("Zoom In\tCtrl++");
    QAction* zoom_out = menu.addAction("Zoom Out\tCtrl+-");
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == zoom_in) Set_Zoom(Next_Zoom(zoom_, +1));
    if (chosen == zoom_out) Set_Zoom(Next_Zoom(zoom_, -1));
    // A dismissed menu returns null and leaves here too.
    if (chosen != save) return;
    const auto choice = prompts().Save_File(this, "Save Panel", "PNG Picture (*.png)", "png");
    if (!choice) return;
    if (!Save_Png(choice->path)) prompts().Message("Panel", why_);
}

void Place_Panel(PanelWindow& panel, const QWidget* main, const QWidget* status) {
    const QRect screen = Available_Area(main);
    // QRect's right() is the last pixel inside, hence the + 1 for the first free column.
    const int left = std::max(status->frameGeometry().right(), main->frameGeometry().right()) + 1;
    constexpr int kLeastRoom = 320;
    QRect room(left, screen.top(), screen.right() + 1 - left, screen.height());
    // On a screen 1920 wide with both windows ending at pixel 1699, left is 1700 and 220 pixels
    // remain, so the room is widened to start at 1600. A negative width, from windows reaching
    // past the edge, is handled the same way.
    if (room.width() < kLeastRoom)
        room.setLeft(std::max(screen.left(), screen.right() + 1 - kLeastRoom));
    panel.Fit_Into(room);
}

}  // namespace zq
