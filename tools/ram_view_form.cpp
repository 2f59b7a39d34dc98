#include "tools/ram_view_form.h"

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

#include "app/context.h"
#include "fields/text_colour.h"
#include "fields/value_field.h"
#include "tools/ram_view_block.h"
#include "tools/ram_view_operation.h"
#include "record/record_capture.h"

namespace zq {

namespace {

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

bool Filled(const QLineEdit* edit) { return !edit->text().isEmpty(); }

bool Blank(const QLineEdit* edit) { return Is_Blank(edit->text().toStdString()); }

}  // namespace

TRAMViewForm1::TRAMViewForm1(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("RAMViewForm1");
    setWindowTitle("Memory View Tool");

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, ramview::kXMaximum);
    TrackBar1->setMinimumWidth(320);
    TrackBar2 = new QSlider(Qt::Vertical, this);
    TrackBar2->setObjectName("TrackBar2");
    TrackBar2->setRange(0, ramview::kYMaximum);
    TrackBar2->setInvertedAppearance(true);  // 0 at the top, as on the panel
    TrackBar2->setInvertedControls(true);
    TrackBar2->setMinimumHeight(200);

    Edit1 = New_Field("Edit1", QString::number(ramview::kXMaximum), false);
    Edit2 = New_Field("Edit2", QString::number(ramview::kYMaximum), false);
    Edit3 = New_Field("Edit3", "0", true);
    Edit4 = New_Field("Edit4", "0", true);
    Edit5 = New_Field("Edit5", "1", false);
    // Read aloud, the ends of the sliders say what they are.
    TrackBar1->setAccessibleName("X slider");
    Edit1->setAccessibleName("X maximum");
    TrackBar2->setAccessibleName("Y slider");
    Edit2->setAccessibleName("Y maximum");

    auto* grid = new QGridLayout(this);
    // Top row: the X position, then the X slider with its two ends.
    auto* x_row = new QHBoxLayout;
    x_row->addWidget(new QLabel("X:", this));
    x_row->addWidget(Edit3);
    x_row->addSpacing(8);
    x_row->addWidget(new QLabel("0", this));
    x_row->addWidget(TrackBar1, 1);
    x_row->addWidget(Edit1);
    grid->addLayout(x_row, 0, 0, 1, 2);

    // Left column: the Y position, then the Y slider with its two ends.
    auto* y_column = new QVBoxLayout;
    auto* y_label = new QHBoxLayout;
    y_label->addWidget(new QLabel("Y:", this));
    y_label->addWidget(Edit4);
    y_label->addStretch(1);
    y_column->addLayout(y_label);
    auto* zero = new QLabel("0", this);
    y_column->addWidget(zero, 0, Qt::AlignHCenter);
    y_column->addWidget(TrackBar2, 1, Qt::AlignHCenter);
    y_column->addWidget(Edit2, 0, Qt::AlignHCenter);
    grid->addLayout(y_column, 1, 0);

    // The scroll function.
    auto* scroll = new QVBoxLayout;
    CheckBox1 = new QCheckBox("Scroll Function", this);
    CheckBox1->setObjectName("CheckBox1");
    scroll->addWidget(CheckBox1);
    GroupBox1 = new QGroupBox("Scroll Function", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* group = new QGridLayout(GroupBox1);
    Label5 = new QLabel("Speed (ms)", GroupBox1);
    Label5->setObjectName("Label5");
    group->addWidget(Label5, 0, 0);
    Edit5->setParent(GroupBox1);
    group->addWidget(Edit5, 0, 1);
    RadioButton1 = new QRadioButton("Horizontal Scroll", GroupBox1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton("Vertical Scroll", GroupBox1);
    RadioButton2->setObjectName("RadioButton2");
    group->addWidget(RadioButton1, 1, 0, 1, 2);
    group->addWidget(RadioButton2, 2, 0, 1, 2);
    Button1 = new QPushButton(Scroll_Icon(true), "", GroupBox1);
    Button1->setObjectName("Button1");
    Button1->setToolTip("Start scrolling");
    Button2 = new QPushButton(Scroll_Icon(false), "", GroupBox1);
    Button2->setObjectName("Button2");
    Button2->setToolTip("Stop scrolling");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    group->addLayout(buttons, 3, 0, 1, 2);
    scroll->addWidget(GroupBox1);
    scroll->addStretch(1);
    grid->addLayout(scroll, 1, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, Label5, Edit5, Button1, Button2,
                                                      RadioButton1, RadioButton2})
        w->setEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");

    connect(TrackBar1, &QSlider::valueChanged, this, &TRAMViewForm1::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TRAMViewForm1::TrackBar1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TRAMViewForm1::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TRAMViewForm1::Edit2Change);
    connect(Edit4, &QLineEdit::textChanged, this, &TRAMViewForm1::Edit4Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TRAMViewForm1::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TRAMViewForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TRAMViewForm1::Button2Click);
    connect(Timer1, &QTimer::timeout, this, &TRAMViewForm1::Timer1Timer);

    // Reading order: each position, its slider, the slider's maximum.
    setTabOrder(Edit3, TrackBar1);
    setTabOrder(TrackBar1, Edit1);
    setTabOrder(Edit1, Edit4);
    setTabOrder(Edit4, TrackBar2);
    setTabOrder(TrackBar2, Edit2);
    setTabOrder(Edit2, CheckBox1);
    // The window opens on the X slider, as it always has, not in Edit3,
    // whose exit would move the view when the focus first moves on.
    TrackBar1->setFocus();
    Place_Below_Main(this);  // FormCreate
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

bool TRAMViewForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit1) Edit1Exit();
        if (watched == Edit2) Edit2Exit();
        if (watched == Edit3) Edit3Exit();
        if (watched == Edit4) Edit4Exit();
        if (watched == Edit5) Edit5Exit();
    } else if (event->type() == QEvent::KeyPress && watched == Edit3) {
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

void TRAMViewForm1::FormShow() {
    const ControllerSnapshot& s = snapshot();
    Edit1->setText(QString::fromStdString(
        ramview::Maximum_Text(s.canvas_image_width, s.panel_width)));
    Edit2->setText(QString::fromStdString(ramview::Maximum_Text(ramview::kYLimit, s.panel_height)));
    Edit3->setText(QString::number(s.main_window_x));
    Edit4->setText(QString::number(s.main_window_y));
    // Edit4's reaction may have sent a block and refreshed the snapshot:
    // the sliders take the values as they stand now.
    TrackBar1->setValue(snapshot().main_window_x);
    TrackBar2->setValue(snapshot().main_window_y);
}

void TRAMViewForm1::TrackBar1Change() {
    Show_Position();
    const OperationResult result =
        ramview::Move(Operation_Bus(), TrackBar1->value(), TrackBar2->value());
    Record_Operation(this, Control_Lines(this, {qobject_cast<const QWidget*>(sender())}), result);
    Redraw_Status();
}

void TRAMViewForm1::Show_Position() {
    Edit3->setText(QString::number(ramview::Round_X(TrackBar1->value())));
    Edit4->setText(QString::number(TrackBar2->value()));
}

namespace {
// A negative maximum would also move the slider's minimum.
void Set_Maximum(QSlider* slider, int32_t value) { slider->setMaximum(std::max(0, value)); }
}  // namespace

void TRAMViewForm1::Edit1Change() {
    if (!Filled(Edit1)) return;
    if (auto v = Read_Field(Edit1)) Set_Maximum(TrackBar1, *v);
}

void TRAMViewForm1::Edit2Change() {
    if (!Filled(Edit2)) return;
    if (auto v = Read_Field(Edit2)) Set_Maximum(TrackBar2, *v);
}

void TRAMViewForm1::Edit4Change() {
    if (!Filled(Edit4)) return;
    if (auto v = Read_Field(Edit4)) TrackBar2->setValue(*v);
}

void TRAMViewForm1::Edit3KeyDown() {
    if (!Filled(Edit3)) return;
    if (auto v = Read_Field(Edit3)) TrackBar1->setValue(*v);
}

void TRAMViewForm1::Edit1Exit() {
    if (!Blank(Edit1)) return;
    const ControllerSnapshot& s = snapshot();
    Edit1->setText(QString::fromStdString(
        ramview::Maximum_Text(s.canvas_image_width, s.panel_width)));
}

void TRAMViewForm1::Edit2Exit() {
    if (!Blank(Edit2)) return;
    Edit2->setText(
        QString::fromStdString(ramview::Maximum_Text(ramview::kYLimit, snapshot().panel_height)));
}

void TRAMViewForm1::Edit3Exit() {
    if (Blank(Edit3)) {
        Edit3->setText("0");
        return;
    }
    const auto v = Read_Field(Edit3);
    if (!v) return;
    if (*v > TrackBar1->maximum()) {
        Edit3->setText(QString::number(TrackBar1->maximum()));
        return;
    }
    TrackBar1->setValue(*v);
}

void TRAMViewForm1::Edit4Exit() {
    if (Blank(Edit4)) {
        Edit4->setText("0");
        return;
    }
    const auto v = Read_Field(Edit4);
    if (v && *v > TrackBar2->maximum()) Edit4->setText(QString::number(TrackBar2->maximum()));
}

void TRAMViewForm1::Edit5Exit() {
    if (Blank(Edit5)) Edit5->setText("1");
}

void TRAMViewForm1::CheckBox1Click() {
    const bool on = CheckBox1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, Label5, Edit5, Button1, Button2,
                                                      RadioButton1, RadioButton2})
        w->setEnabled(on);
    Timer1->stop();
}

void TRAMViewForm1::Button1Click() {
    const auto interval = Read_Field(Edit5);
    if (!interval) return;
    Timer1->setInterval(std::max(0, *interval));
    Timer1->start();
    Refresh_Status();
}

void TRAMViewForm1::Button2Click() { Timer1->stop(); }

void TRAMViewForm1::Timer1Timer() {
    const ramview::ScrollTick tick = ramview::Scroll_Tick(
        Operation_Bus(), {RadioButton1->isChecked(), TrackBar1->value(), TrackBar1->maximum(),
                          RadioButton2->isChecked(), TrackBar2->value(), TrackBar2->maximum()});
    if (tick.step == ramview::Scroll::Stop) {
        Timer1->stop();
        return;
    }
    // A timer's step is listed; a script cannot time it the same.
    Record_Operation(this, {}, tick.operation);
    {
        // The tick has sent the move already: the sliders only follow it.
        const QSignalBlocker x_quiet(TrackBar1);
        const QSignalBlocker y_quiet(TrackBar2);
        TrackBar1->setValue(tick.x);
        TrackBar2->setValue(tick.y);
    }
    Show_Position();
    Redraw_Status();
}

}  // namespace zq
