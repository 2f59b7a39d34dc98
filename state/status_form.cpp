/*
 * Builds the status window and fills its labels from the shared snapshot. A click on a button
 * submits an operation to the context, together with a completion function that records the click
 * and redraws the values through Show_Unanswered. Labels and values meet by object name, so the
 * row tables here and the list from Status_Values have to use the same names. The layer group
 * follows the model and is brought up to date when the window is shown and when a new snapshot
 * comes.
 */
#include "state/status_form.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "fields/text_colour.h"
#include "state/model_traits.h"
#include "state/status_operations.h"
#include "state/status_text.h"
#include "record/record_capture.h"

namespace zq {

namespace {

const char* const kLastReadNote =
    "Refresh incomplete: a read-back from the board failed. The values shown are the last ones "
    "read; \"_\" marks a value never read.";
const char* const kNothingReadNote =
    "Refresh incomplete: a read-back from the board failed. Nothing has been read from the "
    "board yet.";

// value_label has to be "Label" followed by a number, because Make_Page drops the first five
// characters and calculates the caption's name from the rest.
struct Row {
    const char* caption;
    const char* value_label;
};

// The order here is the order on the page. A row whose name Status_Values does not deliver would
// keep its initial "_".
const Row kWindowPage[] = {
    {"IC:", "Label66"},
    {"F/W Ver. :", "Label68"},
    {"LCD Resolution:", "Label2"},
    {"Canvas Start address:", "Label4"},
    {"Canvas image width:", "Label6"},
    {"Canvas image\u2019s color depth:", "Label8"},
    {"Main Image Start Address:", "Label10"},
    {"Main Image Width:", "Label12"},
    {"Main Window Color Depth:", "Label14"},
    {"Main Window (X,Y):", "Label16"},
    {"Active Window Size:", "Label18"},
    {"Active Window (X,Y):", "Label20"},
    {"Graphic Read/Write position:", "Label22"},
};

// The first row is filled from the display reply and the others from the font reply, so one can
// show a value while the others still show "_".
const Row kFontPage[] = {
    {"Text Write position:", "Label24"},
    {"Character Height:", "Label26"},
    {"Character Selection for internal CGROM:", "Label28"},
    {"External GT Serial Character ROM Select:", "Label30"},
    {"GT Character sets:", "Label32"},
    {"GT Character width setting:", "Label34"},
};

const Row kBtePage[] = {
    {"S0 memory start address:", "Label36"},
    {"S0 image width:", "Label38"},
    {"S0 Window (X,Y):", "Label40"},
    {"S0 Color Depth:", "Label42"},
    {"S1 memory start address:", "Label44"},
    {"S1 image width:", "Label46"},
    {"S1 Window (X,Y):", "Label48"},
    {"S1 Color Depth:", "Label50"},
    {"Des memory start address:", "Label52"},
    {"Des image width:", "Label54"},
    {"Des Window (X,Y):", "Label56"},
    {"Des Color Depth:", "Label58"},
    {"ROP code:", "Label60"},
    {"BTE Window Size:", "Label62"},
    {"Alpha Level:", "Label64"},
};

// The page's value labels go into LABELS by object name, for Show_Values.
template <size_t N>
QWidget* Make_Page(QWidget* parent, const char* name, const Row (&rows)[N],
                   std::map<std::string, QLabel*>& labels) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    int r = 0;
    for (const Row& row : rows) {
        auto* caption = new QLabel(QString::fromUtf8(row.caption), page);
        // Caption labels are numbered one below their value label.
        const int number = QString(row.value_label).mid(5).toInt() - 1;
        // "Label66" yields 66 - 1, so its caption is named "Label65".
        caption->setObjectName(QString("Label%1").arg(number));
        auto* value = new QLabel("_", page);
        value->setObjectName(row.value_label);
        // The map only borrows the label: the page owns it as its Qt parent and deletes it
        // together with itself.
        labels[row.value_label] = value;
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Set_Text_Colour(value, QColor(0x00307f));
        grid->addWidget(caption, r, 0, Qt::AlignRight);
        grid->addWidget(value, r, 1, Qt::AlignLeft);
        ++r;
    }
    grid->setColumnStretch(1, 1);
    // r is now one past the last row. Giving that empty row all the stretch keeps the filled rows
    // together at the top.
    grid->setRowStretch(r, 1);
    return page;
}

}  // namespace

// Widgets get a parent on creation or through a layout, so Qt deletes them with the window. The
// object names set here matter beyond the layout: Button2Click finds its button by name.
TStatusForm1::TStatusForm1(Context& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName("StatusForm1");
    setWindowTitle("Status");
    auto* layout = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox("Layer Select", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* layers = new QHBoxLayout(GroupBox1);
    RadioButton1 = new QRadioButton("Layer 1", GroupBox1);
    RadioButton2 = new QRadioButton("Layer 2", GroupBox1);
    RadioButton3 = new QRadioButton("Layer 3", GroupBox1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2->setObjectName("RadioButton2");
    RadioButton3->setObjectName("RadioButton3");
    // The three buttons share GroupBox1 as parent, which makes Qt treat them as exclusive, so
    // checking another one clears this one.
    RadioButton1->setChecked(true);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) {
        layers->addWidget(b);
        // clicked comes from a user's action and not from setChecked, so the initial choice of
        // layer 1 sends nothing to the board.
        connect(b, &QRadioButton::clicked, this, &TStatusForm1::RadioButtonClick);
    }
    layout->addWidget(GroupBox1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(Make_Page(PageControl1, "TabSheet1", kWindowPage, value_labels_),
                         "Window Info.");
    PageControl1->addTab(Make_Page(PageControl1, "TabSheet2", kFontPage, value_labels_),
                         "Font Info.");
    PageControl1->addTab(Make_Page(PageControl1, "TabSheet3", kBtePage, value_labels_),
                         "BTE Info. ");
    layout->addWidget(PageControl1);

    // Said plainly while the last refresh could not read everything: the
    // values below are then those of the last complete read.
    incomplete_line_ = new QLabel(kLastReadNote, this);
    incomplete_line_->setObjectName("IncompleteRefreshLine");
    incomplete_line_->setWordWrap(true);
    QFont bold = incomplete_line_->font();
    bold.setBold(true);
    incomplete_line_->setFont(bold);
    Set_Text_Colour(incomplete_line_, QColor(0xc00000));
    incomplete_line_->hide();
    layout->addWidget(incomplete_line_);

    auto* buttons = new QHBoxLayout;
    auto* refresh = new QPushButton("Refresh", this);
    refresh->setObjectName("Button1");
    auto* clear = new QPushButton("Clear Display Window", this);
    clear->setObjectName("Button2");
    connect(refresh, &QPushButton::clicked, this, &TStatusForm1::Refresh);
    // These five controls are the ones in this window whose click starts an operation, so a
    // further sending control belongs in this list too.
    for (QWidget* sends :
         std::initializer_list<QWidget*>{refresh, clear, RadioButton1, RadioButton2, RadioButton3})
        Mark_Sending(sends);
    connect(clear, &QPushButton::clicked, this, &TStatusForm1::Button2Click);
    buttons->addWidget(refresh);
    buttons->addWidget(clear);
    layout->addLayout(buttons);

    // No layer choice is offered until Update_Layer_Group finds a layered model.
    GroupBox1->setVisible(false);
    GroupBox1->setEnabled(false);
    resize(440, 520);
    Place_Beside_Main(this, context_.main_window);
}

void TStatusForm1::Refresh() {
    // While a flash step runs the snapshot kept as it is beats a
    // refusal in the middle of it.
    if (context_.link && !context_.Session().step().isEmpty()) return;
    // Only the user's own Refresh is recorded: the re-reads other windows
    // ask for come again when their operations are replayed.
    std::vector<std::string> replay;
    // A button click leaves a sender to be turned into a replay line. A direct call, such as the
    // one from showEvent, normally has none, so replay stays empty and the completion function
    // records nothing.
    if (const auto* button = qobject_cast<const QWidget*>(sender()))
        replay = {Click_Line(this, button)};
    // The first function gets only the bus and touches no widget; the second takes its result and
    // updates the window.
    context_.Submit_Operation(
        this, [](OperationBus bus) { return status::Refresh(bus); },
        [this, replay = std::move(replay)](const OperationResult& result) {
            if (!replay.empty())
                Record_Operation(context_.record, this, replay, result, {.what = "Refresh"});
            Show_Unanswered(result);
        },
        false);
}

void TStatusForm1::Show_Unanswered(const OperationResult& result) {
    // Overwritten after each operation of this window, so an empty text removes the name left by
    // an earlier one.
    unanswered_ = QString::fromStdString(result.unanswered);
    Show_Values();
}

void TStatusForm1::Show_Values() {
    const ControllerSnapshot& s = context_.snapshot;
    // Names are looked up with find, since operator[] would insert a null label for a name that no
    // page has.
    for (const StatusValue& v : Status_Values(s)) {
        // A field of a reply that never came whole keeps its "_".
        if (auto it = value_labels_.find(v.label); it != value_labels_.end())
            it->second->setText(QString::fromStdString(v.text));
    }
    // The wording depends on whether any of the five replies has ever come whole, not on which one
    // failed this time.
    QString note = s.Nothing_Read() ? kNothingReadNote : kLastReadNote;
    if (!s.last_refresh_complete && !unanswered_.isEmpty())
        note += QString(" The board did not answer %1.").arg(unanswered_);
    incomplete_line_->setText(note);
    // last_refresh_complete starts out true, so before the first refresh the line stays hidden
    // although nothing has been read yet.
    incomplete_line_->setVisible(!s.last_refresh_complete);
}

void TStatusForm1::Snapshot_Shown() {
    Show_Values();
    // The model may have come with this snapshot (a connect made in the
    // background); without a board the tool bar stays as the connect left it.
    if (context_.Bridge_Connected()) context_.Enable_RAM_View_By_Model();
    Update_Layer_Group();
}

void TStatusForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They do not cause another read of the board.
    if (event->spontaneous()) return;
    if (context_.Bridge_Connected()) Refresh();
    // These two go by the model known at this moment; Snapshot_Shown does both again for a new
    // snapshot while the bridge is connected.
    context_.Enable_RAM_View_By_Model();
    Update_Layer_Group();
}

void TStatusForm1::Update_Layer_Group() {
    // A model text the table does not know counts as not layered, so "_" hides the group while
    // "5194" and "5192" show it.
    const bool layered = Layered_Model(context_.Model_Text().toStdString());
    GroupBox1->setVisible(layered);
    GroupBox1->setEnabled(layered);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) {
        b->setVisible(layered);
        b->setEnabled(layered);
    }
}

void TStatusForm1::Button2Click() {
    context_.Submit_Operation(
        this, [](OperationBus bus) { return status::Clear_Display_Window(bus); },
        [this](const OperationResult& result) {
            // The constructor keeps this button only in a local pointer, so it is found again by
            // its object name, which has to stay "Button2" in both places.
            Record_Operation(context_.record, this,
                             {Click_Line(this, findChild<QWidget*>("Button2"))}, result,
                             {.what = "Clear Display Window",
                              .no_code = "the bridge's own request 0x90; the tool has no "
                                         "controller library call to give for it"});
            Show_Unanswered(result);
        },
        false);
}

void TStatusForm1::RadioButtonClick() {
    // Layer 1 is the fallback and not a test of its own: a sender that is neither button 3 nor
    // button 2 gives 1.
    const int layer = sender() == RadioButton3 ? 3 : sender() == RadioButton2 ? 2 : 1;
    // sender() is meaningful only while the slot is running, so the layer and the replay lines are
    // worked out here and handed to the functions below by value.
    std::vector<std::string> replay = Control_Lines(this, {qobject_cast<const QWidget*>(sender())});
    // The model text is copied at the moment of the click, so the layer's address is calculated
    // for the model the user was looking at, and the operation needs no access to the window.
    context_.Submit_Operation(
        this,
        [model = context_.Model_Text().toStdString(), layer](OperationBus bus) {
            return status::Select_Layer(bus, model, layer);
        },
        [this, layer, replay = std::move(replay)](const OperationResult& result) {
            const std::string what = "Layer " + std::to_string(layer);
            Record_Operation(context_.record, this, replay, result,
                             {.what = what,
                              .no_code = "canvas and main image start address set to layer " +
                                         std::to_string(layer) +
                                         "'s through the bridge's request 0x46; the tool has no "
                                         "controller library call to give for it"});
            Show_Unanswered(result);
        },
        false);
}

}  // namespace zq
