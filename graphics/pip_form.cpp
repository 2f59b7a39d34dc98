/*
 * Lets the user select one of two PIP windows, edit its settings, switch it on or off and drag it
 * on a small panel that stands for the display. Button presses and drags meet in Send, which
 * copies the fields into settings_ for the selected PIP and submits an operation with a copy of
 * them. The snapshot tells which PIP is selected and which are on, so Select has to store its
 * choice before anything is sent. The panel asks for the outlines at each paint and so follows
 * settings_ without a copy of its own.
 */
#include "graphics/pip_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "base/number_text.h"
#include "fields/code_listing.h"
#include "fields/text_colour.h"
#include "fields/value_field.h"
#include "graphics/pip_operation.h"
#include "record/record_capture.h"
#include "state/layers.h"
#include "state/model_traits.h"

namespace zq {

namespace {

constexpr int kFieldWidth = 60;

// The panel's stand-in for the display, in the toolkit's sky blue.
const char* const kSkyBlue = "#a6caf0";

// Without this, hiding the settings box would let the layout close the gap and shift the panel.
void Keep_Place_When_Hidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}  // namespace

PipPanel::PipPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("Panel1");
    // Moves must be reported with no button held, because a click starts a drag and another click
    // ends it.
    setMouseTracking(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(kSkyBlue));
    setPalette(p);
    // A starting size only; FormShow replaces it with a quarter of the panel size in the snapshot.
    setFixedSize(320, 240);
}

void PipPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // Until Set_Outlines has supplied a source, only the frame is painted.
    if (!outlines_) return;
    const Outlines places = outlines_();
    QPainter p(this);
    // PIP 1 lies over PIP 2 on the display: drawn last.
    const QColor colours[2] = {Qt::red, Qt::yellow};
    for (int pip : {1, 0}) {
        if (!places[size_t(pip)]) continue;
        p.setPen(QPen(colours[pip], 0));  // one pixel whatever the scale
        p.setBrush(Qt::NoBrush);
        const QRect r = *places[size_t(pip)];
        // A one-pixel outline drawn by drawRect covers one pixel more than the rectangle's width
        // and height. Shrunk by one, an area 80 wide at x = 10 covers pixels 10 to 89.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void PipPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit Moved(at.x(), at.y());
}

void PipPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

// A click needs the left button pressed and released on the panel. Qt also delivers a release
// beyond the edge to the pressed widget, so that case clears pressed_ without a click.
void PipPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint())) emit Clicked();
}

TPIPForm1::TPIPForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName("PIPForm1");
    setWindowTitle("PIP Function");

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Picture in Picture", this);
    title->setObjectName("Label16");
    QFont large = title->font();
    large.setPointSize(20);
    large.setBold(true);
    title->setFont(large);
    Set_Text_Colour(title, Qt::blue);
    layout->addWidget(title);

    auto* selects = new QHBoxLayout;
    selects->addWidget(New_Button(3, "Select PIP1", &TPIPForm1::SpeedButton3Click));
    selects->addWidget(New_Button(6, "Select PIP2", &TPIPForm1::SpeedButton6Click));
    selects->addStretch();
    layout->addLayout(selects);

    instruction_ = new QLabel("_", this);
    instruction_->setObjectName("Label15");
    // Room for the three lines of the longest instruction, so the window
    // does not jump when the text changes.
    instruction_->setMinimumHeight(3 * instruction_->fontMetrics().lineSpacing() + 4);
    instruction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(instruction_);

    auto* body = new QHBoxLayout;
    layout->addLayout(body);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    left->addWidget(Build_Settings());
    left->addStretch();

    panel_ = new PipPanel(this);
    Mark_Sending(panel_);  // a drag moves the window on the board
    connect(panel_, &PipPanel::Moved, this, &TPIPForm1::Panel1MouseMove);
    connect(panel_, &PipPanel::Clicked, this, &TPIPForm1::Panel1Click);
    // Asked again at each paint, so a repaint is enough to show changed settings.
    panel_->Set_Outlines([this] { return Outlines(); });
    body->addWidget(panel_, 0, Qt::AlignTop);
    body->addStretch();

    auto* code = new QLabel("C Code:", this);
    code->setObjectName("Label14");
    layout->addWidget(code);
    memo_ = New_Code_Listing(this);
    memo_->setFixedHeight(56);
    layout->addWidget(memo_);

    setTabOrder(edits_[0], edits_[1]);
    setTabOrder(edits_[1], edits_[2]);
    setTabOrder(edits_[2], edits_[3]);
    setTabOrder(edits_[3], edits_[4]);
    setTabOrder(edits_[4], edits_[5]);

    Place_Below_Main(this, context_.main_window);  // FormCreate
}

QWidget* TPIPForm1::Build_Settings() {
    settings_box_ = new QGroupBox("PIP settings", this);
    settings_box_->setObjectName("GroupBox1");
    Keep_Place_When_Hidden(settings_box_);
    auto* grid = new QGridLayout(settings_box_);

    auto* start_caption = new QLabel("PIP Start Address :", settings_box_);
    start_caption->setObjectName("Label1");
    grid->addWidget(start_caption, 0, 0);
    start_address_ = new QLabel("_", settings_box_);
    start_address_->setObjectName("Label12");
    grid->addWidget(start_address_, 0, 1, 1, 4);
    // The layer list takes the address label's place on the layered models.
    layers_ = new QComboBox(settings_box_);
    layers_->setObjectName("ComboBox1");
    layers_->addItems({"Layer 1", "Layer 2", "Layer 3"});
    layers_->setCurrentIndex(0);
    layers_->hide();
    grid->addWidget(layers_, 0, 1, 1, 4, Qt::AlignLeft);

    auto* width_caption = new QLabel("PIP Image Width :", settings_box_);
    width_caption->setObjectName("Label2");
    grid->addWidget(width_caption, 1, 0);
    image_width_ = new QLabel("_", settings_box_);
    image_width_->setObjectName("Label13");
    grid->addWidget(image_width_, 1, 1, 1, 4);

    const char* rows[] = {"PIP Window", "PIP Window", "Display Window"};
    const char* axes[][2] = {{"Width :", "Height:"}, {"X :", "Y :"}, {"X :", "Y :"}};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(rows[row], settings_box_), 2 + row, 0);
        for (int column = 0; column < 2; ++column) {
            // Captions take columns 1 and 3, edits 2 and 4. For row 1, column 0 the field is
            // Edit3, placed in grid row 3, column 2.
            grid->addWidget(new QLabel(axes[row][column], settings_box_), 2 + row, 1 + 2 * column,
                            Qt::AlignRight);
            grid->addWidget(New_Value_Field(1 + 2 * row + column), 2 + row, 2 + 2 * column);
        }
    }

    // PIP1's and PIP2's buttons share one place; only the selected PIP's show.
    auto* buttons = new QHBoxLayout;
    rows_[0] = {New_Button(1, "ON", &TPIPForm1::SpeedButton1Click),
                New_Button(2, "OFF", &TPIPForm1::SpeedButton2Click),
                New_Button(7, "Set", &TPIPForm1::SpeedButton7Click)};
    rows_[1] = {New_Button(4, "ON", &TPIPForm1::SpeedButton4Click),
                New_Button(5, "OFF", &TPIPForm1::SpeedButton5Click),
                New_Button(8, "Set", &TPIPForm1::SpeedButton8Click)};
    for (const PipControls& r : rows_) {
        for (QPushButton* b : {r.on, r.off, r.set}) {
            // New_Button parents the button to the form; inside the box it is hidden and disabled
            // with it.
            b->setParent(settings_box_);
            buttons->addWidget(b);
        }
        r.off->setEnabled(false);
        r.set->setEnabled(false);
    }
    for (QPushButton* b : {rows_[1].on, rows_[1].off, rows_[1].set}) b->hide();
    buttons->addStretch();
    grid->addLayout(buttons, 5, 0, 1, 5);
    grid->setColumnStretch(5, 1);

    // The box stays out of reach until Select shows it for a chosen PIP.
    settings_box_->hide();
    settings_box_->setEnabled(false);
    return settings_box_;
}

// Runs before panel_ exists. That works because the initial "0" is set before textChanged is
// connected, so the repaint lambda first runs on a later change.
QLineEdit* TPIPForm1::New_Value_Field(int number) {
    auto* edit = new QLineEdit("0", settings_box_);
    edit->setObjectName(QString("Edit%1").arg(number));
    edit->setFixedWidth(kFieldWidth);
    // Odd numbers are the fields in steps of 4. This has to agree with kFieldRules, which Validate
    // applies to the same fields.
    Bind_Value_Field(edit, KeyFilter::Decimal,
                     number % 2 == 1 ? ExitRule::MultipleOf4 : ExitRule::BlankReset);
    edits_[size_t(number - 1)] = edit;
    // A drag writes the display position here: the outlines follow.
    connect(edit, &QLineEdit::textChanged, this, [this] { panel_->update(); });
    return edit;
}

// The slot is a member of this form, so sender() in Send gives the pressed button. Select finds
// its buttons again by the object name set here.
QPushButton* TPIPForm1::New_Button(int number, const QString& caption, void (TPIPForm1::*slot)()) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString("SpeedButton%1").arg(number));
    Mark_Sending(button);  // each selects, switches or sets a window
    connect(button, &QPushButton::clicked, this, slot);
    // ON, OFF and Set change what is outlined: repainted once they are done.
    connect(button, &QPushButton::clicked, this, [this] { panel_->update(); });
    return button;
}

void TPIPForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // a restore from the task bar is no new show
    FormShow();
}

void TPIPForm1::FormShow() {
    const ControllerSnapshot& s = context_.snapshot;
    // The quarter size gives Display_Position its scale: a 1024 x 768 panel is shown as 256 x 192,
    // and 1024 / 256 is 4.
    panel_->setFixedSize(s.panel_width / 4, s.panel_height / 4);

    const std::string model = context_.Model_Text().toStdString();
    // A model of neither kind leaves the address label and the layer list as they were.
    if (Addressed_Model(model)) {
        layers_->setEnabled(false);
        layers_->hide();
        start_address_->setEnabled(true);
        start_address_->show();
        const auto start = static_cast<uint32_t>(s.pip_image_start_address);
        start_address_->setText(QString::number(start));
        // Both PIPs start from the snapshot's address, which replaces what either remembered.
        settings_[0].start_address = settings_[1].start_address = start;
    } else if (Layered_Model(model)) {
        layers_->setEnabled(true);
        layers_->show();
        start_address_->setEnabled(false);
        start_address_->hide();
    }

    const auto width = static_cast<uint32_t>(s.pip_image_width);
    settings_[0].image_width = settings_[1].image_width = width;
    image_width_->setText(QString::number(width));

    // Each new show asks for a fresh selection before the settings can be used.
    settings_box_->hide();
    settings_box_->setEnabled(false);
}

void TPIPForm1::SpeedButton3Click() {
    Select(0);
}
void TPIPForm1::SpeedButton6Click() {
    Select(1);
}
void TPIPForm1::SpeedButton1Click() {
    Switch_On(0);
}
void TPIPForm1::SpeedButton4Click() {
    Switch_On(1);
}
void TPIPForm1::SpeedButton2Click() {
    Switch_Off(0);
}
void TPIPForm1::SpeedButton5Click() {
    Switch_Off(1);
}
// Both Set buttons call the same method, since Send takes the PIP from the snapshot's selection.
void TPIPForm1::SpeedButton7Click() {
    Set();
}
void TPIPForm1::SpeedButton8Click() {
    Set();
}

// Loads the remembered settings into the controls and then switches the PIP to the state the
// snapshot holds, so selecting a PIP can itself send its settings.
void TPIPForm1::Select(int pip) {
    // Remembered in case this select sends nothing; Send then puts it ahead of the next button's
    // click.
    if (auto* button = findChild<QWidget*>(pip == 0 ? "SpeedButton3" : "SpeedButton6"))
        pending_select_ = Click_Line(this, button);
    settings_box_->show();
    settings_box_->setEnabled(true);
    settings_box_->setTitle(pip == 0 ? "PIP 1 settings" : "PIP 2 settings");
    // Stored before the switch below, because Send uses it to choose the entry of settings_ to
    // fill.
    context_.Keep_In_Snapshot([pip](ControllerSnapshot& s) { s.selected_pip = pip; });

    const pip::PipSettings& remembered = settings_[size_t(pip)];
    const std::string model = context_.Model_Text().toStdString();
    if (Addressed_Model(model)) {
        start_address_->setText(QString::number(remembered.start_address));
    } else if (Layered_Model(model)) {
        // An address that belongs to no layer leaves the list where it stood.
        if (const auto layer = pip::Layer_Of(model, remembered.start_address))
            layers_->setCurrentIndex(*layer);
    }
    image_width_->setText(QString::number(remembered.image_width));
    const pip::FieldTexts texts = pip::Field_Texts(remembered);
    for (size_t i = 0; i < texts.size(); ++i) edits_[i]->setText(QString::fromStdString(texts[i]));

    for (int row = 0; row < 2; ++row)
        for (QPushButton* b :
             {rows_[size_t(row)].on, rows_[size_t(row)].off, rows_[size_t(row)].set})
            b->setVisible(row == pip);

    const ControllerSnapshot& s = context_.snapshot;
    if ((pip == 0 ? s.pip1_enabled : s.pip2_enabled) == 1)
        Switch_On(pip);
    else
        Switch_Off(pip);
}

void TPIPForm1::Switch_On(int pip) {
    // Checked before the buttons and the snapshot change; Send checks again, but too late to leave
    // them as they were.
    if (!Validate_Fields()) return;
    const PipControls& row = rows_[size_t(pip)];
    row.on->setEnabled(false);
    row.off->setEnabled(true);
    row.set->setEnabled(true);
    context_.Keep_In_Snapshot([pip](ControllerSnapshot& s) { pip::Mark_Switched(s, pip, true); });
    if (!Send([pip](OperationBus bus, const pip::PipSettings& kept) {
            return pip::Switch_On(bus, pip, kept);
        }))
        return;
    instruction_->setText(QString::fromStdString(pip::On_Instruction(pip + 1)));
}

// Has no size check of its own. On a first select with all sizes 0, the row turns to off, Send
// submits nothing and returns true, and the off text appears.
void TPIPForm1::Switch_Off(int pip) {
    const PipControls& row = rows_[size_t(pip)];
    row.on->setEnabled(true);
    row.off->setEnabled(false);
    row.set->setEnabled(false);
    context_.Keep_In_Snapshot([pip](ControllerSnapshot& s) { pip::Mark_Switched(s, pip, false); });
    if (!Send([pip](OperationBus bus, const pip::PipSettings& kept) {
            return pip::Switch_Off(bus, pip, kept);
        }))
        return;
    instruction_->setText(QString::fromStdString(pip::Off_Instruction(pip + 1)));
}

bool TPIPForm1::Validate_Fields() {
    pip::FieldTexts texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = edits_[i]->text().toStdString();
    const bool valid = pip::Validate(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        const QString repaired = QString::fromStdString(texts[i]);
        // Written only when different, as setText moves the cursor and drops the selection and
        // undo history.
        if (edits_[i]->text() != repaired) edits_[i]->setText(repaired);
    }
    return valid;
}

bool TPIPForm1::Set() {
    return Send([](OperationBus bus, const pip::PipSettings& kept) { return pip::Set(bus, kept); });
}

// Returns false only when a field fails to convert; a zero width or height also sends nothing but
// returns true. A move_key marks a drag step, and without one the operation is submitted as an
// ordinary press.
bool TPIPForm1::Send(const PipOperation& operation, const void* move_key) {
    if (!Validate_Fields()) return true;
    // Any selection other than 1 counts as the first PIP.
    const int pip = context_.snapshot.selected_pip == 1 ? 1 : 0;

    pip::PipSettings& kept = settings_[size_t(pip)];
    const std::string model = context_.Model_Text().toStdString();
    // The address and image width are read back from their labels; text that does not parse leaves
    // the remembered value.
    if (Addressed_Model(model)) {
        if (const auto start = Parse_Number(start_address_->text().toStdString()))
            kept.start_address = *start;
    } else if (Layered_Model(model) && layers_->currentIndex() >= 0) {
        // The list counts from 0 and layers from 1, so index 2 asks for layer 3; this reverses
        // Layer_Of.
        kept.start_address = *Layer_Start_Address(model, layers_->currentIndex() + 1);
    }
    if (const auto width = Parse_Number(image_width_->text().toStdString()))
        kept.image_width = *width;
    // Each field is kept the moment it converts, like every other value
    // field: one that fails stops here with the earlier ones kept.
    uint32_t* const fields[pip::kFieldCount] = {&kept.window_width, &kept.window_height,
                                                &kept.image_x,      &kept.image_y,
                                                &kept.display_x,    &kept.display_y};
    for (size_t i = 0; i < edits_.size(); ++i) {
        const auto value = Read_Field(edits_[i]);
        if (!value) return false;
        *fields[i] = uint32_t(*value);
    }

    // A press of one of the buttons is replayed; a drag on the panel is not.
    std::vector<std::string> replay;
    // During a drag the sender is the panel, which is no button, so the replay stays empty and a
    // pending select is kept.
    if (const auto* button = qobject_cast<const QAbstractButton*>(sender())) {
        std::vector<const QWidget*> values = {layers_};
        values.insert(values.end(), edits_.begin(), edits_.end());
        replay = Control_Lines(this, values);
        // When Select itself got here, this equals the pending line, and the comparison below
        // keeps it from being added twice.
        const std::string click = Click_Line(this, button);
        // The select resets the fields, so it goes before them.
        if (!pending_select_.empty() && pending_select_ != click)
            replay.insert(replay.begin(), pending_select_);
        pending_select_.clear();
        // Last, so that a replay fills the fields before pressing the button.
        replay.push_back(click);
    }
    // Although kept is a reference, the capture copies the settings, so later edits do not reach
    // work already submitted.
    BridgeSession::Work work = [operation, kept](OperationBus bus) { return operation(bus, kept); };
    BridgeSession::Done done = [this, replay = std::move(replay)](const OperationResult& result) {
        Record_Operation(context_.record, this, replay, result);
        memo_->clear();
        for (const std::string& line : result.listing)
            memo_->appendPlainText(QString::fromStdString(line));
    };
    // The key is the address of the PIP's settings entry, which differs between the two PIPs.
    if (move_key)
        context_.Submit_Move(move_key, this, std::move(work), std::move(done));
    else
        context_.Submit_Operation(this, std::move(work), std::move(done));
    return true;
}

// At most one of the two calls goes on, as only one PIP can be the selected one.
void TPIPForm1::Panel1MouseMove(int x, int y) {
    Drag_To(0, x, y);
    Drag_To(1, x, y);
}

// Acts only in drag mode and for the selected PIP while it is on. With a 1024 x 768 panel shown at
// 256 x 192, a mouse at (100, 50) gives display position (400, 200).
void TPIPForm1::Drag_To(int pip, int x, int y) {
    const ControllerSnapshot& s = context_.snapshot;
    if (!drag_mode_ || s.selected_pip != pip) return;
    if ((pip == 0 ? s.pip1_enabled : s.pip2_enabled) != 1) return;
    const pip::Point at = pip::Display_Position(x, y, s.panel_width, s.panel_height,
                                                panel_->width(), panel_->height());
    // Send takes the settings from the fields, so the position has to be written there first. The
    // repaint this triggers is only scheduled, and paints after Send has kept the values.
    edits_[4]->setText(QString::number(at.x));
    edits_[5]->setText(QString::number(at.y));
    // While the bridge is busy only the latest position of each window
    // goes out.
    if (!Send([at](OperationBus bus,
                   const pip::PipSettings& kept) { return pip::Drag_Step(bus, kept, at); },
              &settings_[size_t(pip)]))
        return;
    panel_->setCursor(Qt::CrossCursor);
}

// The mode flips even when the selected PIP is off; Drag_To then ignores the moves and the cursor
// stays an arrow.
void TPIPForm1::Panel1Click() {
    drag_mode_ = !drag_mode_;
    Update_Cursor();
}

// Draws on the settings last kept by Send, not on the field texts, so a typed value moves the
// outline only after a button or drag has kept it. A PIP that is off gets no outline.
PipPanel::Outlines TPIPForm1::Outlines() const {
    const ControllerSnapshot& s = context_.snapshot;
    PipPanel::Outlines out;
    const int32_t on[2] = {s.pip1_enabled, s.pip2_enabled};
    for (size_t k = 0; k < 2; ++k) {
        if (on[k] != 1) continue;
        const pip::Area a = pip::Panel_Area(settings_[k], s.panel_width, s.panel_height,
                                            panel_->width(), panel_->height());
        out[k] = QRect(a.x, a.y, a.width, a.height);
    }
    return out;
}

void TPIPForm1::Update_Cursor() {
    const ControllerSnapshot& s = context_.snapshot;
    const int enabled = s.selected_pip == 1 ? s.pip2_enabled : s.pip1_enabled;
    panel_->setCursor(drag_mode_ && enabled == 1 ? Qt::CrossCursor : Qt::ArrowCursor);
}

}  // namespace zq
