/*
 * Runs the picture from file to display: loading fills the working pixels and their on-screen
 * image, the turn buttons change both, and the write button plans the bytes and hands them to the
 * bridge as an operation. The bytes go out on the bridge session's thread, and progress comes back
 * to the GUI thread as queued calls. The two sides share one atomic stop flag, made anew for each
 * write, which Cancel raises and the sender reads after each piece. Alongside the picture the form
 * gathers script lines for its load and turns, and these go into the record with the result.
 */
#include "tools/mpu_write_form.h"

#include <memory>

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "fields/code_listing.h"
#include "ui/prompts.h"
#include "fields/value_field.h"
#include "tools/mpu_write_block.h"
#include "tools/mpu_write_operation.h"
#include "tools/picture_file.h"
#include "record/record_capture.h"

namespace zq {

namespace {

constexpr int kImageWidth = 320;
constexpr int kImageHeight = 240;
// The order is part of the logic: Button1Click reads filter index 1 as BMP and any other index as
// JPEG, whatever the file's extension, so a new filter has to fit that test.
constexpr const char* kFilters =
    "Bitmaps (*.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)";

QIcon Symbol_Icon(const QString& symbol) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font = p.font();
    font.setPixelSize(20);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
    return QIcon(pixmap);
}

QLabel* Named_Label(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

TMPUWriteForm1::TMPUWriteForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName("MPUWriteForm1");
    setWindowTitle("MPU Write Tool");
    auto* layout = new QVBoxLayout(this);

    auto* tools = new QHBoxLayout;
    layout->addLayout(tools);
    auto* load = new QPushButton("Load Picture", this);
    load->setObjectName("Button1");
    connect(load, &QPushButton::clicked, this, &TMPUWriteForm1::Button1Click);
    tools->addWidget(load);
    tools->addWidget(
        New_Speed_Button(1, QString::fromUtf8("\u21ba"), "Rotate 90 degrees counterclockwise"));
    tools->addWidget(
        New_Speed_Button(2, QString::fromUtf8("\u21bb"), "Rotate 90 degrees clockwise"));
    tools->addWidget(New_Speed_Button(3, QString::fromUtf8("\u21c6"), "Mirror horizontally"));
    tools->addWidget(New_Speed_Button(4, QString::fromUtf8("\u21c5"), "Mirror vertically"));
    tools->addStretch();

    auto* middle = new QHBoxLayout;
    layout->addLayout(middle);
    image_ = new QLabel(this);
    image_->setObjectName("Image1");
    image_->setFixedSize(kImageWidth, kImageHeight);
    image_->setAlignment(Qt::AlignCenter);
    image_->setFrameShape(QFrame::StyledPanel);
    middle->addWidget(image_);

    auto* side = new QGridLayout;
    middle->addLayout(side);
    side->addWidget(Named_Label("Label7", "Active Window", this), 0, 0, 1, 2);
    side->addWidget(Named_Label("Label5", "X:", this), 1, 0);
    x_ = new QLineEdit("0", this);
    x_->setObjectName("Edit1");
    side->addWidget(x_, 1, 1);
    side->addWidget(Named_Label("Label6", "Y:", this), 2, 0);
    y_ = new QLineEdit("0", this);
    y_->setObjectName("Edit2");
    side->addWidget(y_, 2, 1);
    for (QLineEdit* edit : {x_, y_}) {
        edit->setFixedWidth(60);
        Bind_Value_Field(edit, KeyFilter::Decimal, ExitRule::BlankReset);
    }
    side->addWidget(Named_Label("Label1", "Width", this), 3, 0);
    width_ = Named_Label("Label3", "0", this);
    side->addWidget(width_, 3, 1);
    side->addWidget(Named_Label("Label2", "Height", this), 4, 0);
    height_ = Named_Label("Label4", "0", this);
    side->addWidget(height_, 4, 1);
    auto* write = new QPushButton("Write Picture To LCD", this);
    write->setObjectName("Button2");
    Mark_Sending(write);
    connect(write, &QPushButton::clicked, this, &TMPUWriteForm1::Button2Click);
    side->addWidget(write, 6, 0, 1, 2);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("WriteProgress");
    progress_->setRange(0, 100);
    progress_->setVisible(false);
    side->addWidget(progress_, 7, 0, 1, 2);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("CancelButton");
    cancel_->setVisible(false);
    // Only raises the flag; the write notices it after the piece it is sending. The pointer is
    // empty while no write runs, so a click then does nothing.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (stop_) stop_->store(true);
    });
    side->addWidget(cancel_, 8, 0, 1, 2);
    side->setRowStretch(5, 1);
    middle->addStretch();  // a wider window leaves the picture and its fields together

    layout->addWidget(Named_Label("Label8", "C code:", this));
    memo_ = New_Code_Listing(this);
    // Opens 60 high; a taller window makes the listing taller.
    memo_->setMinimumHeight(60);
    // Ignored makes the layout disregard the listing's own size hint, so the minimum of 60 decides
    // the opening height.
    memo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    layout->addWidget(memo_, 1);

    Place_Below_Main(this, context_.main_window);  // FormCreate
}

// The number serves as object name, slot index and choice of handler. It has to be 1 to 4: slot 0
// of the five stays null, and a number above 4 would write past the array.
QToolButton* TMPUWriteForm1::New_Speed_Button(int number, const QString& symbol,
                                              const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString("SpeedButton%1").arg(number));
    button->setAutoRaise(true);
    button->setIcon(Symbol_Icon(symbol));
    button->setIconSize({24, 24});
    button->setToolTip(hint);
    speed_buttons_[size_t(number)] = button;
    switch (number) {
        case 1:
            connect(button, &QToolButton::clicked, this, &TMPUWriteForm1::SpeedButton1Click);
            break;
        case 2:
            connect(button, &QToolButton::clicked, this, &TMPUWriteForm1::SpeedButton2Click);
            break;
        case 3:
            connect(button, &QToolButton::clicked, this, &TMPUWriteForm1::SpeedButton3Click);
            break;
        default:
            connect(button, &QToolButton::clicked, this, &TMPUWriteForm1::SpeedButton4Click);
            break;
    }
    return button;
}

void TMPUWriteForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from minimised, and skips
    // FormShow so that the X and Y the user typed are kept.
    if (!event->spontaneous()) FormShow();
}

void TMPUWriteForm1::FormShow() {
    x_->setText(QString::number(uint32_t(context_.snapshot.active_window_x)));
    y_->setText(QString::number(uint32_t(context_.snapshot.active_window_y)));
}

void TMPUWriteForm1::Button1Click() {
    if (const auto choice = prompts().Open_File(this, "Load Picture", kFilters)) {
        const auto kind =
            choice->filter_index == 1 ? pixels::PictureKind::Bmp : pixels::PictureKind::Jpeg;
        pixels::LoadResult loaded = pixels::Load_Picture(choice->path, kind);
        // A file that fails leaves the picture the user had, so nothing
        // half-read can be written.
        if (loaded.picture) {
            picture_ = std::move(loaded.picture->pixels);
            shown_ = std::move(loaded.picture->image);
            const QFileInfo file(choice->path);
            // Assigned, not appended: a new file drops the turns made to the one before. The
            // filter index is stored with the path because it decides how the file is decoded.
            picture_steps_ = {"file " + file.absoluteFilePath().toStdString() + " " +
                                  std::to_string(choice->filter_index),
                              Click_Line(this, findChild<QWidget*>("Button1"))};
            picture_name_ = file.fileName().toStdString();
        } else {
            prompts().Message(kWarningCaption, loaded.error);
        }
    }
    const bool turnable = picture_.depth != 1;
    for (size_t i = 1; i <= 4; ++i) speed_buttons_[i]->setEnabled(turnable);
    Show_Picture();
}

void TMPUWriteForm1::SpeedButton1Click() {
    Transform(pixels::Rotate_Counterclockwise);
}
void TMPUWriteForm1::SpeedButton2Click() {
    Transform(pixels::Rotate_Clockwise);
}
void TMPUWriteForm1::SpeedButton3Click() {
    Transform(pixels::Mirror_Horizontally);
}
void TMPUWriteForm1::SpeedButton4Click() {
    Transform(pixels::Mirror_Vertically);
}

// Replaces the pixels first and rebuilds the shown image from them, so the screen and the next
// write agree. A picture of any depth but 24 is left as it is.
void TMPUWriteForm1::Transform(pixels::PixelBuffer (*turn)(const pixels::PixelBuffer&)) {
    if (picture_.depth != 24) return;
    picture_ = turn(picture_);
    // sender() is null when the slot is called as a plain function rather than by a signal; the
    // picture still turns, but no script line is added.
    if (const auto* button = qobject_cast<const QWidget*>(sender()))
        picture_steps_.push_back(Click_Line(this, button));
    shown_ = pixels::To_Image(picture_);
    Show_Picture();
}

void TMPUWriteForm1::Show_Picture() {
    width_->setText(QString::number(picture_.width));
    height_->setText(QString::number(picture_.height));
    if (shown_.isNull()) {
        image_->clear();
        return;
    }
    // Centred, and scaled down to the area only when larger: never enlarged.
    QImage fitted = shown_;
    // Keeps the proportions: 640x480 becomes 320x240, and 400x100 becomes 320x80.
    if (fitted.width() > kImageWidth || fitted.height() > kImageHeight)
        fitted =
            fitted.scaled(kImageWidth, kImageHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image_->setPixmap(QPixmap::fromImage(fitted));
}

void TMPUWriteForm1::Button2Click() {
    memo_->clear();
    memo_->repaint();

    const int depth_code = context_.snapshot.canvas_depth_code;
    mpu::WritePlan plan = mpu::Plan_Write(picture_, depth_code);
    if (!plan.refusal.empty()) {
        prompts().Message(kWarningCaption, QString::fromStdString(plan.refusal));
        return;
    }
    const auto x = Read_Field(x_);
    if (!x) return;
    const auto y = Read_Field(y_);
    if (!y) return;

    // Taken before the write is submitted, so the record holds X and Y as they were at the click,
    // whatever is typed while it runs.
    std::vector<std::string> replay = picture_steps_;
    for (std::string& line : Control_Lines(this, {x_, y_})) replay.push_back(std::move(line));
    replay.push_back(Click_Line(this, findChild<QWidget*>("Button2")));
    // The write releases the pixel data; the record keeps a copy for its C
    // file. A 1-bit picture has no listing of its own, but the same window
    // and bytes written as a memory write leave the same screen.
    RecordDetails details{.data = RecordData::Picture, .data_name = picture_name_};
    details.bytes = plan.data;
    details.what = "Write " + picture_name_ + " (" + std::to_string(picture_.width) + "x" +
                   std::to_string(picture_.height) + ", " + std::to_string(picture_.depth) +
                   "-bit) at " + std::to_string(*x) + "," + std::to_string(*y);
    if (!plan.listing) {
        // Uses the plan's window width, not the picture's: 320 pixels packed 16 to one give a
        // width of 20.
        details.code = mpu::Listing(depth_code, *x, *y, plan.window_width, plan.window_height);
        if (!details.code.empty())
            details.code.insert(details.code.begin(),
                                "// a 1-bit picture, " + std::to_string(picture_.width) +
                                    " pixels wide, packed as the bridge writes it");
    }
    mpu::WriteInput target{*x, *y, depth_code, picture_.width, picture_.height, {}};
    // Shared ownership lets the sender go on reading the flag after the form has dropped its
    // pointer or is gone. Atomic, as the GUI thread writes it while the bridge thread reads it.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Told on the bridge session's thread; shown on the GUI thread.
    target.piece_sent = [form = QPointer<TMPUWriteForm1>(this), stop](uint64_t sent,
                                                                      uint64_t total) {
        // The form pointer is tested inside the queued call, on the GUI thread where widgets are
        // destroyed, so the form can't vanish between test and use. Posting to qApp avoids naming
        // as receiver a form that may be gone by then.
        QMetaObject::invokeMethod(
            qApp,
            [form, sent, total] {
                if (form) form->Show_Write_Progress(sent, total);
            },
            Qt::QueuedConnection);
        return !stop->load();
    };
    const bool submitted = context_.Submit_Operation(
        this,
        [plan = std::make_shared<mpu::WritePlan>(std::move(plan)), target](OperationBus bus) {
            // The plan is held by pointer so that Write can empty its pixel data, and copying the
            // lambda does not copy the picture.
            return mpu::Write(bus, *plan, target);
        },
        [this, replay = std::move(replay),
         details = std::move(details)](const OperationResult& result) {
            Record_Operation(context_.record, this, replay, result, details);
            memo_->clear();
            for (const std::string& line : result.listing)
                memo_->appendPlainText(QString::fromStdString(line));
            Write_Ended();
        });
    // A write that was not accepted leaves stop_ alone, so one already running can still be
    // cancelled. The lines below need the completion call to come after them; Write_Ended run
    // earlier would leave the bar and Cancel showing.
    if (!submitted) return;
    stop_ = stop;
    // Puts back the plain percentage, as a cancelled write leaves its own text in the format.
    progress_->setFormat("%p%");
    progress_->setValue(0);
    progress_->setVisible(true);
    cancel_->setVisible(true);
    cancel_->setEnabled(true);
}

void TMPUWriteForm1::Show_Write_Progress(uint64_t sent, uint64_t total) {
    // 65536 of 230400 bytes shows 28. A total of 0 is skipped to avoid dividing by it.
    if (total > 0) progress_->setValue(int(sent * 100 / total));
}

void TMPUWriteForm1::Write_Ended() {
    const bool stopped = stop_ && stop_->load();
    stop_.reset();
    cancel_->setVisible(false);
    // A cancelled write says where it stopped until the next one.
    if (stopped)
        progress_->setFormat("Cancelled at %p%");
    else
        progress_->setVisible(false);
}

void TMPUWriteForm1::keyPressEvent(QKeyEvent* event) {
    // Escape counts only while a write runs, and goes through the button so that both ways share
    // one handler. Otherwise the base class gets the key.
    if (event->key() == Qt::Key_Escape && stop_) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace zq
