/*
 * A window that moves the display's view over its memory with two sliders, typed positions or a
 * timed scroll. The sliders hold the position: the position fields act by setting them, and their
 * valueChanged signal runs TrackBar1Change, which refreshes the fields and submits the move.
 * Setting a slider to the value it already has emits nothing, and this ends the loop between
 * fields and sliders. The scroll timer works the other way round: its operation sends the move
 * first, and Show_Tick then sets the sliders silently. Maxima and positions are loaded from the
 * context's snapshot at each new show.
 */
#include "tools/ram_view_form.h"

#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "fields/text_colour.h"
#include "fields/value_field.h"
#include "tools/ram_view_block.h"
#include "tools/ram_view_operation.h"
#include "record/record_capture.h"

namespace zq {

namespace {
// The keys by which a waiting move gives way to a newer one.
const char kMoveKey = 0;
// Submit_Move gets the address of each key, not its value, so two objects holding the same 0 still
// tell slider moves from scroll ticks.
const char kTickKey = 0;
}  // namespace

namespace {

// A move of the view, for the record: it changes the controller, and the
// window prints no code for it.
RecordDetails Move_Details(const char* what, int x, int y) {
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    return {.what = std::string(what) + " to " + at,
            .no_code = "main window position set to " + at +
                       " through the bridge's request 0x45; the tool has no controller library "
                       "call to give for it"};
}

// The window's image list: picture 0 starts the scroll, picture 1 stops it.
QIcon Scroll_Icon(bool start) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (start) {
        p.setBrush(QColor(0, 140, 0));
        p.drawPolygon(QPolygon({QPoint(3, 2), QPoint(14, 8), QPoint(3, 14)}));
    } else {
        p.setBrush(QColor(190, 0, 0));
        p.drawRect(3, 3, 10, 10);
    }
    return QIcon(pixmap);
}

bool Filled(const QLineEdit* edit) {
    return !edit->text().isEmpty();
}

bool Blank(const QLineEdit* edit) {
    return Is_Blank(edit->text().toStdString());
}

}  // namespace

// Builds the widgets first and connects them last, so setting the initial ranges, texts and check
// marks starts none of the reactions below.
TRAMViewForm1::TRAMViewForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName("RAMViewForm1");
    setWindowTitle("Memory View Tool");

    x_slider_ = new QSlider(Qt::Horizontal, this);
    x_slider_->setObjectName("TrackBar1");
    x_slider_->setRange(0, ramview::kXMaximum);
    x_slider_->setMinimumWidth(320);
    y_slider_ = new QSlider(Qt::Vertical, this);
    y_slider_->setObjectName("TrackBar2");
    y_slider_->setRange(0, ramview::kYMaximum);
    y_slider_->setInvertedAppearance(true);  // 0 at the top, as on the panel
    // With the appearance turned over, the controls must be too: the Up key then lowers the value
    // and the handle still goes up.
    y_slider_->setInvertedControls(true);
    y_slider_->setMinimumHeight(200);

    x_maximum_ = New_Field("Edit1", QString::number(ramview::kXMaximum), false);
    y_maximum_ = New_Field("Edit2", QString::number(ramview::kYMaximum), false);
    x_position_ = New_Field("Edit3", "0", true);
    y_position_ = New_Field("Edit4", "0", true);
    scroll_speed_ = New_Field("Edit5", "1", false);
    // Read aloud, the ends of the sliders say what they are.
    x_slider_->setAccessibleName("X slider");
    x_maximum_->setAccessibleName("X maximum");
    y_slider_->setAccessibleName("Y slider");
    y_maximum_->setAccessibleName("Y maximum");

    auto* grid = new QGridLayout(this);
    // Top row: the X position, then the X slider with its two ends.
    auto* x_row = new QHBoxLayout;
    x_row->addWidget(new QLabel("X:", this));
    x_row->addWidget(x_position_);
    x_row->addSpacing(8);
    x_row->addWidget(new QLabel("0", this));
    x_row->addWidget(x_slider_, 1);
    x_row->addWidget(x_maximum_);
    grid->addLayout(x_row, 0, 0, 1, 2);

    // Left column: the Y position, then the Y slider with its two ends.
    auto* y_column = new QVBoxLayout;
    auto* y_label = new QHBoxLayout;
    y_label->addWidget(new QLabel("Y:", this));
    y_label->addWidget(y_position_);
    y_label->addStretch(1);
    y_column->addLayout(y_label);
    auto* zero = new QLabel("0", this);
    y_column->addWidget(zero, 0, Qt::AlignHCenter);
    y_column->addWidget(y_slider_, 1, Qt::AlignHCenter);
    y_column->addWidget(y_maximum_, 0, Qt::AlignHCenter);
    grid->addLayout(y_column, 1, 0);

    // The scroll function.
    auto* scroll = new QVBoxLayout;
    scroll_function_ = new QCheckBox("Scroll Function", this);
    scroll_function_->setObjectName("CheckBox1");
    scroll->addWidget(scroll_function_);
    scroll_group_ = new QGroupBox("Scroll Function", this);
    scroll_group_->setObjectName("GroupBox1");
    auto* group = new QGridLayout(scroll_group_);
    speed_label_ = new QLabel("Speed (ms)", scroll_group_);
    speed_label_->setObjectName("Label5");
    group->addWidget(speed_label_, 0, 0);
    // New_Field made the window its parent. The event filter installed there stays in force when
    // the parent changes.
    scroll_speed_->setParent(scroll_group_);
    group->addWidget(scroll_speed_, 0, 1);
    horizontal_ = new QRadioButton("Horizontal Scroll", scroll_group_);
    horizontal_->setObjectName("RadioButton1");
    // Radio buttons with one parent exclude each other, so once this is set a scroll tick finds
    // one direction chosen.
    horizontal_->setChecked(true);
    vertical_ = new QRadioButton("Vertical Scroll", scroll_group_);
    vertical_->setObjectName("RadioButton2");
    group->addWidget(horizontal_, 1, 0, 1, 2);
    group->addWidget(vertical_, 2, 0, 1, 2);
    start_scroll_ = new QPushButton(Scroll_Icon(true), "", scroll_group_);
    start_scroll_->setObjectName("Button1");
    start_scroll_->setToolTip("Start scrolling");
    stop_scroll_ = new QPushButton(Scroll_Icon(false), "", scroll_group_);
    stop_scroll_->setObjectName("Button2");
    stop_scroll_->setToolTip("Stop scrolling");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_scroll_);
    buttons->addWidget(stop_scroll_);
    group->addLayout(buttons, 3, 0, 1, 2);
    scroll->addWidget(scroll_group_);
    scroll->addStretch(1);
    grid->addLayout(scroll, 1, 1);
    // Matches the unchecked box. A child disabled by its own call stays disabled when its group is
    // enabled, so CheckBox1Click has to walk the same list: a widget added here belongs there too.
    for (QWidget* w :
         std::initializer_list<QWidget*>{scroll_group_, speed_label_, scroll_speed_, start_scroll_,
                                         stop_scroll_, horizontal_, vertical_})
        w->setEnabled(false);

    scroll_timer_ = new QTimer(this);
    scroll_timer_->setObjectName("Timer1");

    // Both sliders share one reaction because each move carries X and Y together.
    connect(x_slider_, &QSlider::valueChanged, this, &TRAMViewForm1::TrackBar1Change);
    connect(y_slider_, &QSlider::valueChanged, this, &TRAMViewForm1::TrackBar1Change);
    connect(x_maximum_, &QLineEdit::textChanged, this, &TRAMViewForm1::Edit1Change);
    connect(y_maximum_, &QLineEdit::textChanged, this, &TRAMViewForm1::Edit2Change);
    // Y follows the typing; X has no such connection and waits for Enter or the loss of focus,
    // both seen by eventFilter.
    connect(y_position_, &QLineEdit::textChanged, this, &TRAMViewForm1::Edit4Change);
    connect(scroll_function_, &QCheckBox::toggled, this, &TRAMViewForm1::CheckBox1Click);
    connect(start_scroll_, &QPushButton::clicked, this, &TRAMViewForm1::Button1Click);
    for (QWidget* sends : std::initializer_list<QWidget*>{x_slider_, y_slider_, x_position_,
                                                          y_position_, start_scroll_})
        Mark_Sending(sends);
    connect(stop_scroll_, &QPushButton::clicked, this, &TRAMViewForm1::Button2Click);
    connect(scroll_timer_, &QTimer::timeout, this, &TRAMViewForm1::Timer1Timer);

    // Reading order: each position, its slider, the slider's maximum.
    setTabOrder(x_position_, x_slider_);
    setTabOrder(x_slider_, x_maximum_);
    setTabOrder(x_maximum_, y_position_);
    setTabOrder(y_position_, y_slider_);
    setTabOrder(y_slider_, y_maximum_);
    setTabOrder(y_maximum_, scroll_function_);
    // The window opens on the X slider, as it always has, not in x_position_,
    // whose exit would move the view when the focus first moves on.
    x_slider_->setFocus();
    Place_Below_Main(this, context_.main_window);  // FormCreate
}

QLineEdit* TRAMViewForm1::New_Field(const QString& name, const QString& text, bool red) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(56);
    if (red) Set_Text_Colour(edit, Qt::red);
    // The key filter is the common one; the exit reactions are this
    // window's own (eventFilter).
    Bind_Value_Field(edit, KeyFilter::Decimal, ExitRule::None);
    edit->installEventFilter(this);
    return edit;
}

// Qt calls this before the field handles the event itself. The event is passed on afterwards, so
// the field still loses its focus or gets its key as usual.
bool TRAMViewForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == x_maximum_) Edit1Exit();
        if (watched == y_maximum_) Edit2Exit();
        if (watched == x_position_) Edit3Exit();
        if (watched == y_position_) Edit4Exit();
        if (watched == scroll_speed_) Edit5Exit();
    } else if (event->type() == QEvent::KeyPress && watched == x_position_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) Edit3KeyDown();
    }
    return QWidget::eventFilter(watched, event);
}

void TRAMViewForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // a restore from the task bar is no new show
    FormShow();
}

// The maxima go in first: their text changes set the slider ranges, and a slider clamps its value
// to its range. With a canvas 1600 wide and a panel of 800, the X maximum is 800. If the new range
// cuts off the slider's old value, that clamping alone already submits a move.
void TRAMViewForm1::FormShow() {
    const ControllerSnapshot& s = context_.snapshot;
    x_maximum_->setText(
        QString::fromStdString(ramview::Maximum_Text(s.canvas_image_width, s.panel_width)));
    y_maximum_->setText(
        QString::fromStdString(ramview::Maximum_Text(ramview::kYLimit, s.panel_height)));
    x_position_->setText(QString::number(s.main_window_x));
    y_position_->setText(QString::number(s.main_window_y));
    // y_position_'s reaction may have sent a block and refreshed the snapshot:
    // the sliders take the values as they stand now.
    x_slider_->setValue(context_.snapshot.main_window_x);
    y_slider_->setValue(context_.snapshot.main_window_y);
}

// The values are captured now, so the operation reads no widget when it runs, and the record names
// the same numbers the operation was given. sender() is also asked here because Qt knows the
// sender only while the slot runs.
void TRAMViewForm1::TrackBar1Change() {
    Show_Position();
    // A drag sends only the latest position while the bridge is busy; each
    // move that goes out is recorded.
    context_.Submit_Move(
        &kMoveKey, this,
        [x = x_slider_->value(), y = y_slider_->value()](OperationBus bus) {
            return ramview::Move(bus, x, y);
        },
        [this, x = x_slider_->value(), y = y_slider_->value(),
         replay = Control_Lines(this, {qobject_cast<const QWidget*>(sender())})](
            const OperationResult& result) {
            Record_Operation(context_.record, this, replay, result, Move_Details("Move", x, y));
        });
}

// X is shown as the controller will place it, not as the slider stands: at 10 the field reads 8.
// Writing Y runs Edit4Change, which sets the slider to its present value, and so the chain ends
// there.
void TRAMViewForm1::Show_Position() {
    x_position_->setText(QString::number(ramview::Round_X(x_slider_->value())));
    y_position_->setText(QString::number(y_slider_->value()));
}

namespace {
// A negative maximum would also move the slider's minimum.
void Set_Maximum(QSlider* slider, int32_t value) {
    slider->setMaximum(std::max(0, value));
}
}  // namespace

void TRAMViewForm1::Edit1Change() {
    // An emptied field keeps the old range while a new number is typed; Edit1Exit fills it if it
    // stays empty.
    if (!Filled(x_maximum_)) return;
    // A maximum below the slider's value pulls the slider down, and TrackBar1Change then submits
    // the move.
    if (auto v = Read_Field(x_maximum_)) Set_Maximum(x_slider_, *v);
}

void TRAMViewForm1::Edit2Change() {
    if (!Filled(y_maximum_)) return;
    if (auto v = Read_Field(y_maximum_)) Set_Maximum(y_slider_, *v);
}

void TRAMViewForm1::Edit4Change() {
    if (!Filled(y_position_)) return;
    // The slider clamps what it is given: with a maximum of 7163, typing 9000 puts it at 7163 and
    // the reaction rewrites the field. If it stood at 7163 already, no signal comes and the field
    // keeps 9000 until Edit4Exit corrects it.
    if (auto v = Read_Field(y_position_)) y_slider_->setValue(*v);
}

void TRAMViewForm1::Edit3KeyDown() {
    if (!Filled(x_position_)) return;
    if (auto v = Read_Field(x_position_)) x_slider_->setValue(*v);
}

void TRAMViewForm1::Edit1Exit() {
    if (!Blank(x_maximum_)) return;
    const ControllerSnapshot& s = context_.snapshot;
    x_maximum_->setText(
        QString::fromStdString(ramview::Maximum_Text(s.canvas_image_width, s.panel_width)));
}

void TRAMViewForm1::Edit2Exit() {
    if (!Blank(y_maximum_)) return;
    y_maximum_->setText(QString::fromStdString(
        ramview::Maximum_Text(ramview::kYLimit, context_.snapshot.panel_height)));
}

void TRAMViewForm1::Edit3Exit() {
    if (Blank(x_position_)) {
        x_position_->setText("0");
        return;
    }
    const auto v = Read_Field(x_position_);
    if (!v) return;
    if (*v > x_slider_->maximum()) {
        x_position_->setText(QString::number(x_slider_->maximum()));
        return;
    }
    // The field may hold the rounded X: with the slider at 10 it reads 8, so leaving it sets the
    // slider to 8 and submits a move without any typing.
    x_slider_->setValue(*v);
}

// Writing the field is enough here, as its text change runs Edit4Change and that sets the slider.
void TRAMViewForm1::Edit4Exit() {
    if (Blank(y_position_)) {
        y_position_->setText("0");
        return;
    }
    const auto v = Read_Field(y_position_);
    if (v && *v > y_slider_->maximum()) y_position_->setText(QString::number(y_slider_->maximum()));
}

void TRAMViewForm1::Edit5Exit() {
    if (Blank(scroll_speed_)) scroll_speed_->setText("1");
}

// The timer stops on either change of the box: clearing it ends a running scroll, and ticking it
// waits for the start button.
void TRAMViewForm1::CheckBox1Click() {
    const bool on = scroll_function_->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{scroll_group_, speed_label_, scroll_speed_, start_scroll_,
                                         stop_scroll_, horizontal_, vertical_})
        w->setEnabled(on);
    scroll_timer_->stop();
}

void TRAMViewForm1::Button1Click() {
    const auto interval = Read_Field(scroll_speed_);
    if (!interval) return;
    // The speed is read only on this click, so a later edit counts from the next press. Negative
    // values become 0, at which Qt fires the timer as soon as the event loop has no other events
    // waiting.
    scroll_timer_->setInterval(std::max(0, *interval));
    scroll_timer_->start();
    context_.Refresh_Status();
}

void TRAMViewForm1::Button2Click() {
    scroll_timer_->stop();
}

// The operation fills tick and the reaction reads it later, so both hold a share of it and it
// outlives this call. The sliders and buttons are read here, before submitting, which keeps
// widgets out of the operation.
void TRAMViewForm1::Timer1Timer() {
    auto tick = std::make_shared<ramview::ScrollTick>();
    context_.Submit_Move(
        &kTickKey, this,
        [tick,
         input = ramview::ScrollInput{horizontal_->isChecked(), x_slider_->value(),
                                      x_slider_->maximum(), vertical_->isChecked(),
                                      y_slider_->value(), y_slider_->maximum()}](OperationBus bus) {
            *tick = ramview::Scroll_Tick(bus, input);
            return tick->operation;
        },
        [this, tick](const OperationResult&) { Show_Tick(*tick); });
}

void TRAMViewForm1::Show_Tick(const ramview::ScrollTick& tick) {
    if (tick.step == ramview::Scroll::Stop) {
        scroll_timer_->stop();
        return;
    }
    // A timer's step is listed; a script cannot time it the same.
    Record_Operation(context_.record, this, {}, tick.operation,
                     Move_Details("Scroll step", context_.snapshot.main_window_x,
                                  context_.snapshot.main_window_y));
    {
        // The tick has sent the move already: the sliders only follow it.
        const QSignalBlocker x_quiet(x_slider_);
        // Without the blockers, a setValue that changes a slider would run TrackBar1Change and
        // submit the same move again.
        const QSignalBlocker y_quiet(y_slider_);
        x_slider_->setValue(tick.x);
        y_slider_->setValue(tick.y);
    }
    // The blocked signals did not refresh the fields, so it is done here, once both sliders have
    // their new values.
    Show_Position();
}

}  // namespace zq
