/*
 * Builds the flash tool's window, starts erase, program and verify runs on a FlashEngine and shows
 * what they report. A click reads the controls on the GUI thread and goes through Run_Guarded,
 * which locks the controls, hands the engine call to the bridge session and unlocks them at the
 * end. Meanwhile the engine's callbacks pass through On_Gui to Step_Started, Step_Progress and
 * Step_Finished, which update labels, gauges and the running_ record. The shared marker is
 * running_what_: it is filled from the click until the end, and Busy reads it to turn away a
 * second operation. Choosing a size comes first, since that enables loading and building an image.
 */
#include "tools/flash_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "ui/prompts.h"
#include "fields/focus_in_view.h"
#include "fields/text_colour.h"
#include "tools/flash_image.h"
#include "tools/pack_dialog.h"
#include "record/record_capture.h"
#include "files/name_bytes.h"

namespace zq {

namespace {

// The decoration at the top of the button column.
class RedCircle : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::red);
        p.setPen(Qt::darkRed);
        // Drawn one pixel inside the widget so the outline is not clipped: a 16 by 16 widget gets
        // a 14 by 14 circle.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
};

void Set_Status(QLabel* label, const QString& text, bool good) {
    label->setText(text);
    Set_Text_Colour(label, good ? Qt::darkGreen : Qt::red);
}

QLabel* Make_Label(QWidget* parent, const QString& text, const QRect& place,
                   const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

QPushButton* Make_Button(QWidget* parent, const QString& name, const QString& text,
                         const QRect& place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

// A gauge whose empty share, frame and figure follow the application's
// palette (a dark one, or one changed while the tool runs) while the filled
// share stays blue whatever the style: a style sheet, made again from the
// palette whenever that changes.
class Gauge : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    void Follow_Palette() {
        // The application's palette, not the widget's: the style sheet
        // changes the widget's own.
        const QPalette colours = QApplication::palette(this);
        const QString sheet =
            QString(
                "QProgressBar { border: 1px solid %1; background: %2; color: %3; }"
                "QProgressBar::chunk { background: #3050e0; }")
                .arg(colours.color(QPalette::Mid).name(), colours.color(QPalette::Base).name(),
                     colours.color(QPalette::Text).name());
        // An unchanged sheet is not set again, because setting one makes Qt restyle and repaint
        // the bar.
        if (sheet != styleSheet()) setStyleSheet(sheet);
    }

protected:
    // The window's palette change tells: the style sheet's own palette
    // keeps the gauge from hearing of the application's.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::PaletteChange) Follow_Palette();
        // The event is only observed here. Returning the base class's answer lets the parent go on
        // to handle its own palette change.
        return QProgressBar::eventFilter(watched, event);
    }
};

QProgressBar* Make_Gauge(QWidget* parent, const QString& name, const QRect& place) {
    auto* gauge = new Gauge(parent);
    gauge->setObjectName(name);
    gauge->setGeometry(place);
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(true);
    // Qt replaces %p with the percentage, so the figure stays a percentage after Step_Started sets
    // the range to a step's total: 3 of 4 reads 75%.
    gauge->setFormat("%p%");
    gauge->setAlignment(Qt::AlignCenter);
    gauge->Follow_Palette();
    // Without this filter the gauge would keep the colours it was made with. Qt removes the filter
    // by itself when the gauge is destroyed.
    parent->installEventFilter(gauge);
    return gauge;
}

}  // namespace

// Makes every control, wires the signals and gives the engine its callbacks before any button can
// be pressed. The engine is built from the parameter, not from context_, because engine_ is
// declared first and context_ is not yet bound at that point.
TFlashForm1::TFlashForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      engine_(std::make_unique<flash::FlashEngine>(context.bridge())),
      context_(context) {
    setObjectName("FlashForm1");
    setWindowTitle("SPI Flash Tool");
    if (context_.flash_read_piece) engine_->Set_Read_Piece(context_.flash_read_piece);

    auto* size_group = new QGroupBox("Serial Flash Size", this);
    size_group->setGeometry(8, 6, 160, 136);
    // One index ties the radio button, its kSizes entry and the argument of Choose_Size together.
    // Object names count from 1 instead: index 0 is RadioButton1 at y 22, and index 4 is
    // RadioButton5 at y 110.
    for (int i = 0; i < flash::kSizeCount; ++i) {
        sizes_[size_t(i)] = new QRadioButton(flash::kSizes[size_t(i)].caption, size_group);
        sizes_[size_t(i)]->setObjectName(QString("RadioButton%1").arg(i + 1));
        sizes_[size_t(i)]->setGeometry(10, 22 + i * 22, 145, 20);
        connect(sizes_[size_t(i)], &QRadioButton::clicked, this, [this, i] { Choose_Size(i); });
    }

    chip_select_ = new QComboBox(this);
    chip_select_->setObjectName("ComboBox1");
    chip_select_->setAccessibleName("Flash chip select");
    chip_select_->addItems({"Flash On CS0", "Flash On CS1"});
    // The second entry is preselected, so Chip_Select returns 1 until the user picks otherwise.
    chip_select_->setCurrentIndex(1);
    chip_select_->setGeometry(178, 12, 154, 26);

    Make_Label(this, "ROM Size(Bytes)", {178, 48, 154, 18});
    rom_size_ = Make_Label(this, "_", {190, 66, 142, 18}, "Label10");
    Make_Label(this, "Binary File(Bytes)", {178, 90, 154, 18});
    image_size_ = Make_Label(this, "_", {190, 108, 142, 18}, "Label11");

    load_ = Make_Button(this, "Button3", "Load *.bin File", {8, 148, 158, 28});
    // Off at first, like the build button below; Choose_Size turns both on once the engine has
    // accepted a size.
    load_->setEnabled(false);
    build_ = Make_Button(this, "PackButton", "Build From Pictures...", {172, 148, 160, 28});
    build_->setEnabled(false);

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    erase_title_ = Make_Label(this, "Erase", {8, 186, 60, 18}, "EraseTitle");
    erase_status_ = Make_Label(this, "_", {72, 186, 56, 18}, "Label7");
    erase_detail_ = Make_Label(this, "", {128, 186, 210, 18}, "EraseDetail");

    program_title_ = Make_Label(this, "Program", {8, 212, 60, 18}, "ProgramTitle");
    program_gauge_ = Make_Gauge(this, "CGauge1", {72, 210, 260, 20});
    program_status_ = Make_Label(this, "", {72, 232, 56, 18}, "Label4");
    program_detail_ = Make_Label(this, "", {128, 232, 210, 18}, "ProgramDetail");

    verify_title_ = Make_Label(this, "Verify", {8, 258, 60, 18}, "VerifyTitle");
    verify_gauge_ = Make_Gauge(this, "CGauge2", {72, 256, 260, 20});
    verify_status_ = Make_Label(this, "", {72, 278, 56, 18}, "Label5");
    verify_detail_ = Make_Label(this, "", {128, 278, 210, 18}, "VerifyDetail");
    for (QLabel* detail : {erase_detail_, program_detail_, verify_detail_}) {
        detail->setFont(small);
        detail->setWordWrap(true);
        detail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    verify_box_ = new QCheckBox("Verify", this);
    verify_box_->setObjectName("CheckBox1");
    verify_box_->setAccessibleName("Verify in Auto");  // not the Verify button
    verify_box_->setGeometry(8, 302, 80, 22);
    auto_ = Make_Button(this, "Button7", "Auto", {200, 300, 132, 26});
    // Placed between Verify and Auto; Escape presses it during a step.
    cancel_ = Make_Button(this, "CancelButton", "Cancel", {96, 300, 96, 26});
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, &TFlashForm1::CancelClick);

    // The column that comes into view when the window is widened.
    Make_Label(this, "Start Address", {432, 8, 120, 18});
    start_address_ = new QLineEdit("0", this);
    start_address_->setObjectName("Edit1");
    start_address_->setGeometry(432, 28, 120, 24);
    erase_ = Make_Button(this, "Button4", "Erase", {432, 62, 120, 28});
    program_ = Make_Button(this, "Button5", "Program", {432, 94, 120, 28});
    verify_ = Make_Button(this, "Button6", "Verify", {432, 126, 120, 28});
    usb_connect_ = Make_Button(this, "Button1", "USB Connect", {432, 172, 120, 28});
    usb_disconnect_ = Make_Button(this, "Button2", "USB Disconnect", {432, 204, 120, 28});
    (new RedCircle(this))->setGeometry(484, 244, 16, 16);

    connect(load_, &QPushButton::clicked, this, &TFlashForm1::Button3Click);
    connect(build_, &QPushButton::clicked, this, &TFlashForm1::BuildFromPicturesClick);
    connect(erase_, &QPushButton::clicked, this, &TFlashForm1::Button4Click);
    connect(program_, &QPushButton::clicked, this, &TFlashForm1::Button5Click);
    connect(verify_, &QPushButton::clicked, this, &TFlashForm1::Button6Click);
    connect(auto_, &QPushButton::clicked, this, &TFlashForm1::Button7Click);

    // Left from the erase time-out of earlier versions: it runs once with its
    // default interval and stops itself.
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TFlashForm1::Timer1Timer);
    timer_->start();

    // The engine runs on the bridge session's thread and tells the window
    // through the GUI thread's queue, in order. Progress goes at most every
    // 20 ms, and always at a step's end: a piece takes well under that.
    flash::Callbacks callbacks;
    callbacks.started = [this](flash::Step s, uint64_t total) {
        // Restarting the clock with the step means that a first piece arriving within 20 ms is
        // held back too.
        last_progress_ = std::chrono::steady_clock::now();
        On_Gui([this, s, total] { Step_Started(s, total); });
    };
    callbacks.progress = [this](flash::Step s, uint64_t done, uint64_t total) {
        const auto now = std::chrono::steady_clock::now();
        const bool here = QThread::currentThread() == thread();
        // Pieces ending 5, 12 and 21 ms after the start show the rule: the first two only
        // overwrite untold_progress_, and the third is told and clears it. The last piece (done
        // equal to total) is told regardless of time, and so is every piece of a step running on
        // the GUI thread.
        if (!here && done < total && now - last_progress_ < std::chrono::milliseconds(20)) {
            untold_progress_ = {s, done, total};
            return;
        }
        last_progress_ = now;
        untold_progress_.reset();
        On_Gui([this, s, done, total] { Step_Progress(s, done, total); });
    };
    // A step run in place on the GUI thread lets the events run.
    callbacks.let_events_run = [this] { context_.Session().Let_Events_Run(); };
    callbacks.finished = [this](const flash::StepResult& r) {
        // The gauge ends where the step stopped, a cancelled one too.
        if (const auto p = std::exchange(untold_progress_, std::nullopt))
            On_Gui([this, p = *p] { Step_Progress(p.step, p.done, p.total); });
        On_Gui([this, r] { Step_Finished(r); });
    };
    engine_->set_callbacks(std::move(callbacks));

    // The right-hand column starts at x 432, so it is out of view at this width; a width of 552
    // reaches the right edge of its controls.
    resize(340, 332);
    Lay_Out_Steps();
    Keep_Focus_In_View(this);
    Place_Below_Main(this, context_.main_window);  // FormCreate
}

namespace {
constexpr int kColumnRight = 332;  // right edge of the left column's controls
constexpr int kLineHeight = 18;
constexpr int kGap = 6;
}  // namespace

bool TFlashForm1::event(QEvent* event) {
    // A label whose text changed asks its parent, which has no layout, for
    // a new layout; so does showing the window.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) Lay_Out_Steps();
    return QWidget::event(event);
}

// Works down the window with a running y, each row starting where the one above ended. With empty
// details and narrow statuses the erase row starts at 186, the program gauge at 210, the verify
// gauge at 256 and the Verify box at 302, which needs a height of 332, the one the constructor
// sets.
void TFlashForm1::Lay_Out_Steps() {
    const auto place_line = [](QLabel* status, QLabel* detail, int y) {
        // A status 56 wide puts its detail at x 134 with 198 left for it, and one 90 wide puts it
        // at 168 with 164. A status wider than 214 would leave less than 40, so the detail then
        // keeps 40 and runs past the column's edge.
        const int status_width = std::max(56, status->sizeHint().width());
        status->setGeometry(72, y, status_width, kLineHeight);
        const int x = 72 + status_width + kGap;
        const int width = std::max(40, kColumnRight - x);
        // The height for a given width is meaningful because the constructor turned word wrap on
        // for the details. A text that wraps to a height of 32 instead of 18 pushes all the rows
        // below it down by 14.
        const int height = detail->text().isEmpty()
                               ? kLineHeight
                               : std::max(kLineHeight, detail->heightForWidth(width));
        detail->setGeometry(x, y, width, height);
        return y + height;
    };
    int y = 186;
    erase_title_->move(8, y);
    y = place_line(erase_status_, erase_detail_, y) + 6;
    program_title_->move(8, y + 2);
    program_gauge_->move(72, y);
    // The gauge is 20 high, so 22 puts the status line two pixels under it.
    y = place_line(program_status_, program_detail_, y + 22) + 6;
    verify_title_->move(8, y + 2);
    verify_gauge_->move(72, y);
    y = place_line(verify_status_, verify_detail_, y + 22) + 6;
    verify_box_->move(8, y);
    if (cancel_) cancel_->move(96, y - 2);
    auto_->move(200, y - 2);
    const int needed = y + 30;
    // The window only grows here. It does not shrink when a detail gets shorter, so a height the
    // user has set is kept if it is enough.
    if (height() < needed) resize(width(), needed);
}

TFlashForm1::~TFlashForm1() = default;

// Uses click(), so this and the four slots after it act as the mouse would: the button becomes
// checked and its clicked signal runs Choose_Size. Nothing happens while Run_Guarded has the
// buttons disabled.
void TFlashForm1::RadioButton1Click() {
    sizes_[0]->click();
}
void TFlashForm1::RadioButton2Click() {
    sizes_[1]->click();
}
void TFlashForm1::RadioButton3Click() {
    sizes_[2]->click();
}
void TFlashForm1::RadioButton4Click() {
    sizes_[3]->click();
}
void TFlashForm1::RadioButton5Click() {
    sizes_[4]->click();
}

void TFlashForm1::Choose_Size(int index) {
    // If the engine declines the index, the size shown and the buttons stay as they were.
    if (!engine_->Choose_Size(index)) return;
    rom_size_->setText(QString::number(engine_->rom_size));
    load_->setEnabled(true);
    build_->setEnabled(true);
    // An image loaded earlier has to be checked again, since it may fit one size and exceed
    // another.
    Size_Check();
}

// Switches only the Auto button. Without an image Auto is left as it was, and Program relies on
// its own check in Passes_Flash_End, which also counts the start address.
void TFlashForm1::Size_Check() {
    switch (engine_->Check_Size()) {
        case flash::SizeCheck::NoImage:
            break;
        case flash::SizeCheck::Exceeds:
            auto_->setEnabled(false);
            prompts().Message("Warning!!", "Data exceeds ROM size!!");
            break;
        case flash::SizeCheck::Fits:
            auto_->setEnabled(true);
            break;
    }
}

void TFlashForm1::Button3Click() {
    if (Busy()) return;
    const auto choice = prompts().Open_File(this, "Open", "Binary File (*.bin)");
    // Dismissing the dialog skips only the loading; the lines below then show and check the image
    // already held, so an oversized one is warned about again. A failed read is handed to the
    // engine as well, as a LoadedImage with size 4294967295 and no data.
    if (choice) engine_->Take_Image(flash::Read_Image(Path_Bytes(choice->path)));
    image_size_->setText(QString::number(engine_->image_size));
    Size_Check();
}

void TFlashForm1::BuildFromPicturesClick() {
    if (Busy()) return;
    auto* dialog = new TPackDialog(this, context_.snapshot.canvas_depth_code, Start_Address());
    // No member keeps the dialog, so closing it must free it. Both connections below end with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Built for the address as it stands when Build is pressed.
    connect(start_address_, &QLineEdit::textChanged, dialog,
            [this, dialog] { dialog->Set_Start(Start_Address()); });
    // The built image is taken as if chosen with "Load *.bin File".
    connect(dialog, &TPackDialog::Built, this, [this](const QString& path) {
        // Opening the dialog does not wait for it to close, so a step may have been started since.
        // A built image that arrives during one is not taken.
        if (Busy()) return;
        engine_->Take_Image(flash::Read_Image(Path_Bytes(path)));
        image_size_->setText(QString::number(engine_->image_size));
        Size_Check();
    });
    dialog->show();
}

uint8_t TFlashForm1::Chip_Select() const {
    // With nothing selected Qt gives the index -1, which would turn into 255 in the cast; the
    // lower bound makes it 0.
    return static_cast<uint8_t>(std::max(0, chip_select_->currentIndex()));
}

uint32_t TFlashForm1::Start_Address() const {
    return flash::Parse_Start_Address(start_address_->text().toStdString());
}

// The window is the context of the queued call, so Qt drops a call still waiting when the window
// is destroyed. What fn captures must be held by value, since a queued fn runs after the caller
// has returned.
void TFlashForm1::On_Gui(std::function<void()> fn) {
    if (QThread::currentThread() == thread())
        fn();
    else
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TFlashForm1::Run_Guarded(const QString& what, std::function<void()> step,
                              std::function<void()> after) {
    // Shared because finish is copied into the session's keeping and outlives this call. The
    // QPointers turn null if a control is destroyed meanwhile, and finish skips those.
    auto saved = std::make_shared<std::vector<std::pair<QPointer<QWidget>, bool>>>();
    for (QWidget* w : std::initializer_list<QWidget*>{
             sizes_[0], sizes_[1], sizes_[2], sizes_[3], sizes_[4], chip_select_, load_, build_,
             verify_box_, auto_, start_address_, erase_, program_, verify_, usb_connect_,
             usb_disconnect_}) {
        // The state is noted before the control is disabled, so a button that was already off,
        // such as Load before a size is chosen, is still off afterwards.
        saved->emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
    cancel_->setEnabled(true);
    // Set before Run_Step, because a step run in place lets events through, and their handlers
    // must already find Busy true.
    running_what_ = what;
    const auto finish = [this, saved, after = std::move(after)] {
        // The order counts: Busy turns false first, so listeners to Steps_Over see the window idle
        // although its controls are still disabled. The saved states come back next, and after
        // runs last so that it can override them.
        running_what_.clear();
        cancel_->setEnabled(false);
        emit Steps_Over();
        for (auto& [w, enabled] : *saved)
            if (w) w->setEnabled(enabled);
        if (after) after();
    };
    const Result<> started = context_.Session().Run_Step(
        what, this, [step = std::move(step)](BridgeLink&) { step(); }, finish);
    // A step that did not start is wound up here, or the controls would stay locked. The after
    // function runs on this path too, so it must cope with a result that no engine call has filled
    // in.
    if (!started) {
        finish();
        prompts().Message("Warning!!", QString::fromStdString(started.reason()));
    }
}

bool TFlashForm1::Busy() const {
    return !running_what_.isEmpty();
}

void TFlashForm1::CancelClick() {
    // This only asks. The engine call is still under way when it returns, and the controls come
    // back when finish runs.
    engine_->Cancel();
}

void TFlashForm1::keyPressEvent(QKeyEvent* event) {
    // Cancel is enabled only between the start and the finish in Run_Guarded, so its state tells
    // whether Escape means cancel; otherwise the key gets its usual handling.
    if (event->key() == Qt::Key_Escape && cancel_->isEnabled()) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFlashForm1::closeEvent(QCloseEvent* event) {
    if (!Busy()) {
        QWidget::closeEvent(event);
        return;
    }
    // The window owns the engine that the step is using, so it has to stay until that step has
    // stopped.
    event->ignore();
    Cancel_Step_To_Close(context_.Session(), this, [this] { CancelClick(); });
}

void TFlashForm1::Button4Click() {
    if (Busy()) return;
    // The chip is read into the capture here, on the GUI thread, so the step itself touches no
    // widget from the session's thread. The other buttons pass their address and options in the
    // same way.
    Run_Guarded("Erase", [this, chip = Chip_Select()] { engine_->Erase(chip); });
}

// True means the caller must stop, and the user has already been told why.
bool TFlashForm1::Passes_Flash_End() {
    if (engine_->Fits_From(Start_Address())) return false;
    prompts().Message("Warning!!", "Data exceeds ROM size!!");
    return true;
}

void TFlashForm1::Button5Click() {
    // Busy is tested first, so a click during a step brings up no size warning.
    if (Busy() || Passes_Flash_End()) return;
    Run_Guarded("Program", [this, at = Start_Address()] { engine_->Program(at); });
}

void TFlashForm1::Button6Click() {
    if (Busy()) return;
    Run_Guarded("Verify", [this, at = Start_Address()] { engine_->Verify(at); });
}

void TFlashForm1::Button7Click() {
    if (Busy()) return;
    // The Start Address may have changed since the size check. An Auto that
    // would run no step is left as it always was.
    if (engine_->flash_step_ok == 1 && Passes_Flash_End()) return;
    // The erase line is not cleared here, because Step_Started overwrites its status and empties
    // its detail when the erase begins.
    for (QLabel* label : {program_status_, verify_status_, program_detail_, verify_detail_})
        label->clear();
    program_gauge_->setValue(0);
    verify_gauge_->setValue(0);
    // Written by the engine call and read by the after function once that call is over. Both hold
    // a share, since this method may have returned by then.
    auto last = std::make_shared<flash::StepResult>();
    Run_Guarded(
        "Auto",
        [this, last, chip = Chip_Select(), at = Start_Address(),
         verify = verify_box_->isChecked()] { *last = engine_->Auto(chip, at, verify); },
        [this, last] {
            // No step ran: say why where the user looks for Program's outcome.
            if (last->outcome == flash::Outcome::Refused) {
                Clear_Text_Colour(program_detail_);
                program_detail_->setText(QString::fromStdString(last->detail));
                program_detail_->setToolTip(program_detail_->text());
            }
            // This comes after the saved states are restored and so wins over them: these controls
            // end up enabled whatever they were before. Erase, Program, the chip select and the
            // address field keep their restored state.
            for (QWidget* w : std::initializer_list<QWidget*>{sizes_[0], sizes_[1], sizes_[2],
                                                              sizes_[3], sizes_[4], load_, build_,
                                                              auto_, usb_disconnect_, verify_box_})
                w->setEnabled(true);
            usb_connect_->setEnabled(false);
        });
}

void TFlashForm1::Timer1Timer() {
    timer_->stop();
}

QLabel* TFlashForm1::Status_Label(flash::Step step) const {
    // A Read step shares the lines of Verify, here and in Detail_Label. The return after the
    // switch serves only a value outside the listed steps.
    switch (step) {
        case flash::Step::Erase:
            return erase_status_;
        case flash::Step::Program:
            return program_status_;
        case flash::Step::Verify:
        case flash::Step::Read:
            return verify_status_;
    }
    return erase_status_;
}

QLabel* TFlashForm1::Detail_Label(flash::Step step) const {
    switch (step) {
        case flash::Step::Erase:
            return erase_detail_;
        case flash::Step::Program:
            return program_detail_;
        case flash::Step::Verify:
        case flash::Step::Read:
            return verify_detail_;
    }
    return erase_detail_;
}

QProgressBar* TFlashForm1::Gauge(flash::Step step) const {
    return step == flash::Step::Verify ? verify_gauge_ : program_gauge_;
}

void TFlashForm1::Step_Started(flash::Step step, uint64_t total) {
    // Progress reads in the normal text colour, whatever the last step left.
    Detail_Label(step)->clear();
    Detail_Label(step)->setToolTip({});
    Clear_Text_Colour(Detail_Label(step));
    // Started when the GUI thread hears of the step, so the seconds shown during it are counted
    // from here. The final timing is made from the StepResult instead.
    step_clock_.start();
    // Named for what the user started: "Auto" around its steps.
    running_ = flash::RunningStep{step, running_what_.toStdString(), 0, total, 0};
    if (step == flash::Step::Erase) {
        Set_Status(erase_status_, "Erasing...", true);
    } else {
        Status_Label(step)->clear();
        QProgressBar* gauge = Gauge(step);
        // The range is an int, which holds totals up to 2147483647; the largest image Read_Image
        // loads has 67108864 bytes.
        gauge->setRange(0, static_cast<int>(total));
        gauge->setValue(0);
    }
    emit Step_Running(running_);
}

void TFlashForm1::Step_Progress(flash::Step step, uint64_t done, uint64_t total) {
    // The bar repaints only when its drawn share or percentage changes.
    Gauge(step)->setValue(static_cast<int>(done));
    const double seconds = double(step_clock_.elapsed()) / 1000.0;
    const QString text = QString::fromStdString(flash::Progress_Text(done, total, seconds));
    // Set only when it reads differently: a label repaints on every change.
    if (Detail_Label(step)->text() != text) Detail_Label(step)->setText(text);
    // The name given in Step_Started is kept; only the position and the time move on.
    running_.step = step;
    running_.done = done;
    running_.total = total;
    running_.seconds = seconds;
    emit Step_Running(running_);
}

void TFlashForm1::Step_Finished(const flash::StepResult& r) {
    if (r.outcome == flash::Outcome::Refused) {
        // Said in the step's own detail too, where it stays after the box.
        QLabel* detail = Detail_Label(r.step);
        Clear_Text_Colour(detail);
        detail->setText(QString::fromStdString(r.detail));
        detail->setToolTip(detail->text());
        prompts().Message("Warning!!", QString::fromStdString(r.detail));
        // A refused step leaves the status label as it was and makes no entry in the record.
        return;
    }
    // Only Complete counts as good. Every other outcome that gets this far is shown in red with
    // the failure text in place of the timing.
    const bool good = r.outcome == flash::Outcome::Complete;
    Record_Listed_Only(context_.record, this,
                       std::string(flash::Step_Name(r.step)) + " " + flash::Status_Text(r.outcome),
                       !good);
    Set_Status(Status_Label(r.step), flash::Status_Text(r.outcome), good);
    QLabel* detail = Detail_Label(r.step);
    detail->setText(QString::fromStdString(good ? flash::Timing_Text(r) : flash::Failure_Text(r)));
    detail->setToolTip(detail->text());
    Set_Text_Colour(detail, good ? Qt::darkGreen : Qt::red);
}

}  // namespace zq
