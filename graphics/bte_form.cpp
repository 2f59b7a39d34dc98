/*
 * Builds the block-transfer window, fills it from the controller snapshot when the program shows
 * it, and on Run reads the fields back and submits the transfer. The widgets sit in arrays indexed
 * by the number in their object name, so the builders, FormShow and Read_Values must agree on
 * which number holds which value. Pressing an operation button changes which units are visible,
 * through Units_Shown and Show_Units. Run stores what it could read, stops if a field failed, and
 * otherwise submits bte::Run; the callback records the result and fills the listing.
 */
#include "graphics/bte_form.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "fields/code_listing.h"
#include "fields/palette_button.h"
#include "fields/text_colour.h"
#include "fields/value_field.h"
#include "graphics/bte_operation.h"
#include "graphics/bte_picture.h"
#include "record/record_capture.h"
#include "state/layers.h"
#include "state/model_traits.h"
#include "state/status_text.h"

namespace zq {

namespace {

constexpr int kAddressWidth = 90;
constexpr int kFieldWidth = 60;

bool Chooses_By_Address(const QString& model) {
    return Addressed_Model(model.toStdString());
}
bool Chooses_By_Layer(const QString& model) {
    return Layered_Model(model.toStdString());
}

// Units keep their place while hidden, so the fields of one operation
// stand where they stood for the last.
void Keep_Place(QWidget* unit) {
    QSizePolicy policy = unit->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    unit->setSizePolicy(policy);
}

// The window's units are visible exactly while they are enabled.
void Set_Shown(QWidget* unit, bool shown) {
    unit->setEnabled(shown);
    unit->setVisible(shown);
}

QLabel* Grey_Label(const char* text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    Set_Text_Colour(label, QColor(0x808080));
    return label;
}

// The least width at which a wrapped hint takes two lines: its row has room
// for two, and narrower (a larger scale, a larger font) it would need a third
// and show it cut.
int Two_Line_Width(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    int narrow = 1;
    // Binary search in which wide is kept at a width that needs at most two lines; it starts just
    // above the unwrapped text, which needs one. With an advance of 300 it starts at 301 and tries
    // 151 first: if that fits, wide becomes 151, otherwise narrow becomes 152. The two meet at the
    // least width that fits.
    int wide = metrics.horizontalAdvance(text) + 1;
    while (narrow < wide) {
        const int width = (narrow + wide) / 2;
        // The rectangle's great height leaves width as the one limit, so the height that comes
        // back is what the wrapped text needs.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
        if (needed.height() <= 2 * metrics.lineSpacing())
            wide = width;
        else
            narrow = width + 1;
    }
    // A pixel or two of rounding between this measure and the label's own.
    return narrow + 2 + label->contentsMargins().left() + label->contentsMargins().right();
}

}  // namespace

// Qt::Window makes this a window of its own even with a parent, which still owns and deletes it.
// The units are built once here; later shows refill and hide them but do not rebuild them.
TBTEForm2::TBTEForm2(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName("BTEForm2");
    setWindowTitle("BTE");

    auto* layout = new QVBoxLayout(this);
    Build_Operations(layout);

    // The three areas side by side, and beside them what the operation does
    // with them: the raster operation or alpha level, then the colours.
    auto* areas = new QHBoxLayout;
    layout->addLayout(areas);
    // The last two arguments are the number of the area's first edit and of its layer list. An
    // area takes four edits in a row, so the three use 1 to 4, 5 to 8 and 9 to 12, with lists 2, 3
    // and 4.
    areas->addWidget(Build_Area(1, "SOURCE 0 (S0)", 1, 2), 0, Qt::AlignTop);
    areas->addWidget(Build_Area(2, "SOURCE 1 (S1)", 5, 3), 0, Qt::AlignTop);
    QGroupBox* destination = Build_Area(3, "Destination (Des)", 9, 4);
    Build_Destination_Extras(destination);
    areas->addWidget(destination, 0, Qt::AlignTop);
    auto* settings = new QVBoxLayout;
    areas->addLayout(settings);
    areas->addStretch();

    auto* rop_rows = new QGridLayout;
    settings->addLayout(rop_rows);
    rop_label_ = new QLabel("ROP Code", this);
    rop_label_->setObjectName("Label23");
    rop_rows->addWidget(rop_label_, 0, 0);
    rop_ = new QComboBox(this);
    rop_->setObjectName("ComboBox1");
    // Items go in by code order, so the list's index is the ROP code. FormShow and Read_Values use
    // it without a conversion.
    for (const char* item : bte::Rop_Items()) rop_->addItem(QString::fromUtf8(item));
    rop_rows->addWidget(rop_, 0, 1);
    alpha_label_ = new QLabel("alpha Level", this);
    alpha_label_->setObjectName("Label27");
    rop_rows->addWidget(alpha_label_, 1, 0);
    alpha_ = new QSpinBox(this);
    alpha_->setObjectName("CSpinEdit1");
    alpha_->setRange(0, 32);
    // Changed only with the arrows: no text can be typed into it.
    alpha_->findChild<QLineEdit*>()->setReadOnly(true);
    alpha_->setFixedWidth(60);
    rop_rows->addWidget(alpha_, 1, 1, Qt::AlignLeft);
    rop_rows->setColumnStretch(2, 1);

    // The fourth and fifth arguments are the edit and palette button numbers. Edit 15 is the
    // foreground and 18 the background wherever this class reads or writes a colour.
    settings->addWidget(Build_Colour(4, "Foreground Color ", "Foreground:", 15, 1,
                                     "Palette Tool (Foreground Color)", kRedColourHint));
    settings->addWidget(Build_Colour(5, "Background Color", "Background:", 18, 2,
                                     "Palette Tool (Background Color)",
                                     "e.g. color : green       24bpp:  0x00ff00,   16bpp:  "
                                     "0x07e0,        8bpp:  0x1c"));
    settings->addStretch();

    picture_ = new BtePicturePanel(this);
    connect(picture_->open_button(), &QToolButton::clicked, this, &TBTEForm2::SpeedButton15Click);
    layout->addWidget(picture_, 0, Qt::AlignLeft);

    auto* run_row = new QHBoxLayout;
    layout->addLayout(run_row);
    auto* code_label = new QLabel("C code:", this);
    code_label->setObjectName("Label22");
    run_row->addWidget(code_label, 0, Qt::AlignBottom);
    run_row->addStretch();
    run_ = new QToolButton(this);
    run_->setObjectName("SpeedButton16");
    Mark_Sending(run_);
    run_->setText("Run");
    run_->setFixedSize(90, 32);
    connect(run_, &QToolButton::clicked, this, &TBTEForm2::SpeedButton16Click);
    run_row->addWidget(run_);

    memo_ = New_Code_Listing(this);
    memo_->setAccessibleName("C code");
    memo_->setFixedHeight(56);
    layout->addWidget(memo_);

    // Every other unit keeps its room while hidden, so each operation finds
    // the fields it shares with the last where they stood. The picture panel
    // serves only the MCU-write operations, which nothing offers: it keeps no
    // room, and hidden before the first show it does not size the window.
    for (QWidget* unit : {static_cast<QWidget*>(groups_[1]), static_cast<QWidget*>(groups_[2]),
                          static_cast<QWidget*>(groups_[3]), static_cast<QWidget*>(groups_[4]),
                          static_cast<QWidget*>(groups_[5]), static_cast<QWidget*>(rop_label_),
                          static_cast<QWidget*>(rop_), static_cast<QWidget*>(alpha_label_),
                          static_cast<QWidget*>(alpha_)})
        Keep_Place(unit);
    // No operation is chosen yet, so all units start hidden. This has to follow the building of
    // every unit, as Show_Units uses each pointer without a check.
    Show_Units(0);

    Place_Below_Main(this, context_.main_window);  // FormCreate
}

void TBTEForm2::Build_Operations(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    for (const bte::Operation& op : bte::Operations()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString("SpeedButton%1").arg(op.code));
        button->setText(op.caption);
        button->setToolTip(op.hint);
        // A checkable button has already changed state when clicked arrives, so the bool passed on
        // is the new state: true for pressed, false for released.
        button->setCheckable(true);
        button->setFixedSize(92, 74);
        const int tag = op.code;
        connect(button, &QToolButton::clicked, this,
                [this, tag](bool down) { Button_Toggled(tag, down); });
        // Slots follow the operation code from 1 to 14, which is why loops over this array start
        // at 1.
        operations_[size_t(op.code)] = button;
        row->addWidget(button);
        // The MCU-write operations exist but nothing offers them.
        if (op.code > bte::kListedOperations) {
            // The button is still created and stored, because FormShow, Button_Toggled and
            // Read_Values go through all fourteen slots and dereference each.
            button->setEnabled(false);
            button->setVisible(false);
        }
    }
    row->addStretch();
    legend_ = Grey_Label(bte::kLegend, this);
    legend_->setObjectName("Label1");
    row->addWidget(legend_);
}

// Builds one area and registers its widgets by number. The four edits are, in order, start
// address, image width, X and Y, and FormShow and Read_Values count on that order. The box is
// returned so that the caller can place it and, for the destination, add rows.
QGroupBox* TBTEForm2::Build_Area(int group, const char* title, int first_edit, int combo) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QString("GroupBox%1").arg(group));
    groups_[size_t(group)] = box;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Memory Start Address:", box), 0, 0, 1, 2);
    // The address edit and the layer list share one place; the model
    // decides which of them is shown.
    QLineEdit* address = New_Value_Field(first_edit, box);
    address->setFixedWidth(kAddressWidth);
    grid->addWidget(address, 0, 2, 1, 2);
    auto* layer = new QComboBox(box);
    layer->setObjectName(QString("ComboBox%1").arg(combo));
    layer->addItems({"Layer 1", "Layer 2", "Layer 3"});
    // Nothing is selected until FormShow finds the layer that starts at the snapshot's address.
    layer->setCurrentIndex(-1);
    layer->setFixedWidth(kAddressWidth);
    // The list starts hidden and the edit visible. FormShow swaps them for a model that chooses by
    // layer, and for a model of neither kind leaves both as they are.
    layer->setEnabled(false);
    layer->setVisible(false);
    // The three lists take slots 2 to 4, so code that counts areas from 0 reaches them as area +
    // 2.
    layers_[size_t(combo)] = layer;
    grid->addWidget(layer, 0, 2, 1, 2);

    grid->addWidget(new QLabel("Image Width:", box), 1, 0, 1, 2);
    grid->addWidget(New_Value_Field(first_edit + 1, box, ExitRule::MultipleOf4), 1, 2, 1, 2);

    grid->addWidget(new QLabel("Window Upper-Left corner coordination", box), 2, 0, 1, 4);
    grid->addWidget(new QLabel("X:", box), 3, 0, Qt::AlignRight);
    grid->addWidget(New_Value_Field(first_edit + 2, box), 3, 1);
    grid->addWidget(new QLabel("Y:", box), 3, 2, Qt::AlignRight);
    grid->addWidget(New_Value_Field(first_edit + 3, box), 3, 3);
    return box;
}

void TBTEForm2::Build_Destination_Extras(QGroupBox* box) {
    // The cast relies on Build_Area having given the box a grid layout. Build_Area uses rows 0 to
    // 3, so the extras begin at row 4; another row added there has to move these down.
    auto* grid = static_cast<QGridLayout*>(box->layout());
    grid->addWidget(new QLabel("Image Color Depth:", box), 4, 0, 1, 2);
    // The text is a placeholder until FormShow sets it from the snapshot. FormShow then reads this
    // label back to decide on the colour expansion buttons.
    depth_ = new QLabel("16bpp", box);
    depth_->setObjectName("Label15");
    grid->addWidget(depth_, 4, 2, 1, 2);
    grid->addWidget(new QLabel("BTE Size", box), 5, 0, 1, 4);
    grid->addWidget(new QLabel(" Width:", box), 6, 0, Qt::AlignRight);
    grid->addWidget(New_Value_Field(13, box), 6, 1);
    grid->addWidget(new QLabel("Height:", box), 6, 2, Qt::AlignRight);
    grid->addWidget(New_Value_Field(14, box), 6, 3);
}

// Builds the group of one colour. The edit and button numbers must belong together, since the
// click handlers name their edit themselves: button 1 fills edit 15, and any other number given
// here is wired to the handler that fills edit 18.
QWidget* TBTEForm2::Build_Colour(int group, const char* title, const char* label, int edit,
                                 int button, const char* tip, const char* hint) {
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QString("GroupBox%1").arg(group));
    groups_[size_t(group)] = box;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(label, box), 0, 0);
    QLineEdit* field = New_Value_Field(edit, box);
    field->setText("0x00");
    field->setFixedWidth(kAddressWidth);
    grid->addWidget(field, 0, 1);
    QPushButton* palette = New_Palette_Button(box, QString("BitBtn%1").arg(button), tip);
    connect(palette, &QPushButton::clicked, this,
            button == 1 ? &TBTEForm2::BitBtn1Click : &TBTEForm2::BitBtn2Click);
    grid->addWidget(palette, 0, 2);
    // The hint wraps to the width of the field's row, which keeps the
    // column beside the areas narrow.
    QLabel* example = Grey_Label(hint, box);
    example->setWordWrap(true);
    // Measured once the label has its text, as the width comes from the label's own text, font and
    // margins.
    example->setMinimumWidth(Two_Line_Width(example));
    grid->addWidget(example, 1, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    return box;
}

// Makes a numeric field and files it under its number. FormShow, Read_Into and the recording find
// the field by that slot, so a number used twice would replace the earlier pointer and leave the
// first edit on screen but unread.
QLineEdit* TBTEForm2::New_Value_Field(int number, QWidget* parent, ExitRule rule) {
    auto* edit = new QLineEdit("0", parent);
    edit->setObjectName(QString("Edit%1").arg(number));
    edit->setFixedWidth(kFieldWidth);
    Bind_Value_Field(edit, KeyFilter::Hex, rule);
    edits_[size_t(number)] = edit;
    return edit;
}

void TBTEForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // a restore from the task bar is no new show
    FormShow();
}

// Reloads the whole window from the snapshot, so text typed but not run is lost when the window is
// shown again. The operation is not reloaded: no button is down afterwards and the user chooses
// anew.
void TBTEForm2::FormShow() {
    const ControllerSnapshot& s = context_.snapshot;
    for (const bte::Operation& op : bte::Operations())
        operations_[size_t(op.code)]->setText(op.caption);
    legend_->setText(bte::kLegend);

    Show_Units(0);
    // setChecked does not emit clicked, so Button_Toggled does not run here; the units had to be
    // hidden separately above.
    for (size_t n = 1; n <= bte::kOperationCount; ++n) operations_[n]->setChecked(false);

    auto number = [](int32_t v) { return QString::number(uint32_t(v)); };
    const QString model = context_.Model_Text();
    const int32_t starts[] = {s.s0_start_address, s.s1_start_address, s.dest_start_address};
    const int address_edits[] = {1, 5, 9};
    if (Chooses_By_Address(model) || Chooses_By_Layer(model)) {
        const bool by_layer = Chooses_By_Layer(model);
        for (size_t area = 0; area < 3; ++area) {
            QLineEdit* edit = edits_[size_t(address_edits[area])];
            QComboBox* layer = layers_[area + 2];
            // The area groups are hidden at this point, so this only settles which of the two
            // widgets appears once Show_Units shows the group.
            Set_Shown(edit, !by_layer);
            Set_Shown(layer, by_layer);
            if (!by_layer) {
                edit->setText(number(starts[area]));
            } else if (const auto found =
                           bte::Layer_Of(model.toStdString(), uint32_t(starts[area]))) {
                // Layers count from 1 and list items from 0: layer 2 selects item 1.
                layer->setCurrentIndex(*found - 1);
            }
        }
    }

    // Edit numbers paired with their values. Edits 1, 5 and 9 are missing because the model
    // decides how addresses are shown, and 15 and 18 because colours are formatted by depth.
    const std::pair<int, int32_t> values[] = {
        {2, s.s0_image_width},    {3, s.s0_x},       {4, s.s0_y},
        {6, s.s1_image_width},    {7, s.s1_x},       {8, s.s1_y},
        {10, s.dest_image_width}, {11, s.dest_x},    {12, s.dest_y},
        {13, s.bte_width},        {14, s.bte_height}};
    for (const auto& [edit, value] : values) edits_[size_t(edit)]->setText(number(value));
    depth_->setText(QString::fromStdString(Depth_Text(s.dest_depth_code)));
    rop_->setCurrentIndex(s.rop_code);
    // The spin box clamps to its range of 0 to 32, so a stored level of 40 shows as 32, and the
    // next full read by Run stores 32.
    alpha_->setValue(s.alpha_level);
    // The colours are shown in the destination's format, which is the one
    // the user types them in for a transfer.
    edits_[15]->setText(
        QString::fromStdString(Show_Colour(uint32_t(s.foreground_colour), s.dest_depth_code)));
    edits_[18]->setText(
        QString::fromStdString(Show_Colour(uint32_t(s.background_colour), s.dest_depth_code)));

    // Colour expansion has no 24-bit form; once withdrawn it stays so.
    if (depth_->text() == "24bpp") {
        Set_Shown(operations_[3], false);
        Set_Shown(operations_[4], false);
    }
}

// Each unit follows its own bit, and the units left out of the mask are hidden. Solid Fill has
// kDestination and kForeground, 4 + 32 = 36, so the destination and foreground groups stay and the
// rest go.
void TBTEForm2::Show_Units(unsigned units) {
    Set_Shown(groups_[1], units & bte::kSource0);
    Set_Shown(groups_[2], units & bte::kSource1);
    Set_Shown(groups_[3], units & bte::kDestination);
    Set_Shown(groups_[4], units & bte::kForeground);
    Set_Shown(groups_[5], units & bte::kBackground);
    Set_Shown(rop_label_, units & bte::kRop);
    Set_Shown(rop_, units & bte::kRop);
    Set_Shown(alpha_label_, units & bte::kAlpha);
    Set_Shown(alpha_, units & bte::kAlpha);
    Set_Shown(picture_, units & bte::kPicture);
}

void TBTEForm2::Button_Toggled(int tag, bool down) {
    // One exclusive group in which the down button may also be released.
    if (down)
        for (size_t n = 1; n <= bte::kOperationCount; ++n)
            if (int(n) != tag) operations_[n]->setChecked(false);
    // Runs for a release as well as a press, so releasing the down button leaves the units of that
    // operation on show.
    SpeedButton1Click(tag);
}

void TBTEForm2::SpeedButton1Click(int tag) {
    Show_Units(bte::Units_Shown(tag));
}

void TBTEForm2::SpeedButton15Click() {
    picture_->Choose_And_Load();
}

void TBTEForm2::BitBtn1Click() {
    // Without a colour dialog in the context the button does nothing.
    if (context_.colour_dialog)
        Palette_Tool(edits_[15], *context_.colour_dialog, context_.snapshot.canvas_depth_code);
}

void TBTEForm2::BitBtn2Click() {
    if (context_.colour_dialog)
        Palette_Tool(edits_[18], *context_.colour_dialog, context_.snapshot.canvas_depth_code);
}

// Converts one edit into field. On failure field keeps its old value, which lets Read_Values stop
// midway and leave the remaining snapshot values as they were.
bool TBTEForm2::Read_Into(int edit, int32_t& field) {
    const auto value = Read_Field(edits_[size_t(edit)]);
    if (!value) return false;
    field = *value;
    return true;
}

namespace {
// The block-transfer values the window stores in the snapshot.
void Copy_Bte_Values(const ControllerSnapshot& from, ControllerSnapshot& to) {
    // Copies field by field so that the rest of the kept snapshot is not touched. A value newly
    // read in Read_Values must be added here too, or it will not reach the snapshot.
    to.bte_operation_code = from.bte_operation_code;
    to.s0_start_address = from.s0_start_address;
    to.s1_start_address = from.s1_start_address;
    to.dest_start_address = from.dest_start_address;
    to.s0_image_width = from.s0_image_width;
    to.s1_image_width = from.s1_image_width;
    to.dest_image_width = from.dest_image_width;
    to.s0_x = from.s0_x;
    to.s0_y = from.s0_y;
    to.s1_x = from.s1_x;
    to.s1_y = from.s1_y;
    to.dest_x = from.dest_x;
    to.dest_y = from.dest_y;
    to.rop_code = from.rop_code;
    to.bte_width = from.bte_width;
    to.bte_height = from.bte_height;
    to.alpha_level = from.alpha_level;
    to.foreground_colour = from.foreground_colour;
    to.background_colour = from.background_colour;
}
}  // namespace

void TBTEForm2::SpeedButton16Click() {
    // A working copy: values that are not read, such as the depths, keep what the snapshot held,
    // and the shared one changes only through Keep_In_Snapshot.
    ControllerSnapshot s = context_.snapshot;
    // Every value is stored the moment it converts: a field that fails
    // stops the run with the earlier ones already in the snapshot.
    const bool read = Read_Values(s);
    context_.Keep_In_Snapshot([s](ControllerSnapshot& kept) { Copy_Bte_Values(s, kept); });
    if (!read) return;

    std::vector<const QWidget*> values(operations_.begin() + 1, operations_.end());
    values.insert(values.end(), layers_.begin(), layers_.end());
    values.insert(values.end(), {rop_, alpha_});
    values.insert(values.end(), edits_.begin(), edits_.end());
    // The replay lines are taken now, before the operation is submitted, so they describe the
    // controls as they stood at the click. The callback owns its copy, and later edits do not
    // alter it.
    std::vector<std::string> replay = Control_Lines(this, values);
    replay.push_back(Click_Line(this, run_));
    std::string what;
    for (size_t n = 1; n < operations_.size(); ++n)
        if (operations_[n]->isChecked()) what = operations_[n]->text().toStdString();
    // A Solid Fill of 100 by 50 at 10,20 gives its caption, with the line break it contains, then
    // "100x50 to 10,20". With no button down the text starts at the space.
    what += " " + std::to_string(s.bte_width) + "x" + std::to_string(s.bte_height) + " to " +
            std::to_string(s.dest_x) + "," + std::to_string(s.dest_y);
    // The colours travel as the texts in their fields, copied into the closure, because the
    // snapshot holds only the converted numbers and not how they were written.
    context_.Submit_Operation(
        this,
        [foreground = edits_[15]->text().toStdString(),
         background = edits_[18]->text().toStdString()](OperationBus bus) {
            return bte::Run(bus, foreground, background);
        },
        [this, replay = std::move(replay), what](const OperationResult& result) {
            Record_Operation(context_.record, this, replay, result, {.what = what});
            // Cleared first, so the memo shows the latest result alone; a result without listing
            // lines leaves it empty.
            memo_->clear();
            for (const std::string& line : result.listing)
                memo_->appendPlainText(QString::fromStdString(line));
        });
}

// Reads the window into s and returns false at the first field that does not convert. The order
// decides what is kept: a bad S1 image width leaves the operation code, the start addresses and
// the S0 values new, and everything after them old.
bool TBTEForm2::Read_Values(ControllerSnapshot& s) {
    // With no button down, the operation code already in the snapshot stays in force.
    for (size_t n = 1; n <= bte::kOperationCount; ++n) {
        if (operations_[n]->isChecked()) {
            s.bte_operation_code = int32_t(n);
            break;
        }
    }
    const QString model = context_.Model_Text();
    int32_t* starts[] = {&s.s0_start_address, &s.s1_start_address, &s.dest_start_address};
    const int address_edits[] = {1, 5, 9};
    for (size_t area = 0; area < 3; ++area) {
        if (Chooses_By_Address(model)) {
            if (!Read_Into(address_edits[area], *starts[area])) return false;
        } else if (Chooses_By_Layer(model)) {
            // The reverse of FormShow: item 0 is layer 1. When no address comes back for the
            // layer, the start already in s is kept.
            const int item = layers_[area + 2]->currentIndex();
            if (const auto address = Layer_Start_Address(model.toStdString(), item + 1))
                *starts[area] = int32_t(*address);
        }
    }
    // Areas are read whatever the operation, so a field in a hidden group must convert too before
    // a run can start.
    const std::pair<int, int32_t*> first[] = {
        {2, &s.s0_image_width},    {3, &s.s0_x},    {4, &s.s0_y},
        {6, &s.s1_image_width},    {7, &s.s1_x},    {8, &s.s1_y},
        {10, &s.dest_image_width}, {11, &s.dest_x}, {12, &s.dest_y}};
    for (const auto& [edit, field] : first)
        if (!Read_Into(edit, *field)) return false;
    s.rop_code = rop_->currentIndex();
    if (!Read_Into(13, s.bte_width) || !Read_Into(14, s.bte_height)) return false;
    // Reached only once the size has converted, so a bad width or height leaves the old alpha
    // level in place.
    s.alpha_level = alpha_->value();
    // The && stops at a bad foreground, in which case the background is not read and keeps its
    // stored value.
    return Read_Into(15, s.foreground_colour) && Read_Into(18, s.background_colour);
}

}  // namespace zq
