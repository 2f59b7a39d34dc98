// The settings window's pages and controls. Captions keep their spelling
// ("Setp3", the blanks inside the timing captions): users of the tool know
// the window by them.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "fields/text_colour.h"
#include "fields/value_field.h"
#include "system/step_status_bar.h"
#include "system/system_set_form.h"
#include "system/system_sketches.h"

namespace zq {

namespace {

// The label helpers below all build on this one, so the plain-text format set here reaches hints,
// red notes and value labels too. The parent owns the label; the caller still has to put it in a
// layout.
QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Several captions line up their abbreviations with runs of blanks.
    label->setTextFormat(Qt::PlainText);
    // Rich text would fold a run of blanks into one, and Qt guesses the format unless told.
    return label;
}

QLabel* Coloured(const QString& text, const QColor& colour, QWidget* parent) {
    QLabel* label = Caption(text, parent);
    Set_Text_Colour(label, colour);
    return label;
}

QLabel* Hint(const QString& text, QWidget* parent) {
    return Coloured(text, Qt::gray, parent);
}
QLabel* Red_Note(const QString& text, QWidget* parent) {
    return Coloured(text, Qt::red, parent);
}

// Shows one register's result, starting as "_" until there is something to show. The object name
// is what scripts look the label up by.
QLabel* Value_Label(const QString& name, QWidget* parent) {
    QLabel* label = Caption(QStringLiteral("_"), parent);
    label->setObjectName(name);
    // Room is kept for the longest result, measured in the label's own font, so the columns don't
    // shift when "_" turns into "0x1F" or "Invalid value".
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("Invalid value") + 4);
    return label;
}

// The width is that of a number of zeros in the field's font, plus 14 pixels for frame and
// margins. It sets the look, not a limit: longer text can still be typed and scrolls inside the
// field.
QLineEdit* Edit(const QString& name, const QString& text, QWidget* parent, int chars = 8) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(chars, '0')) + 14);
    return edit;
}

// The index counts from 0 and must lie within the items, so it is set after they are added.
// Nothing is connected to the box yet, so choosing the default runs no handler.
QComboBox* List(const QString& name, const QStringList& items, int index, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(index);
    return box;
}

QPushButton* Set_Button(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("Set"), parent);
    button->setObjectName(name);
    button->setMinimumWidth(90);
    return button;
}

// A page: its group box on top, the "Set" button under it at the right.
struct Page {
    // Three plain pointers into one widget tree; the struct owns nothing. The page's controls are
    // children of the group, while the column lets a builder place more rows around the group.
    QWidget* widget;
    QGroupBox* group;
    QVBoxLayout* column;
};

// The page starts without a parent and is taken over by the tab widget when Build_Pages adds it.
// The group gets no layout here: the builder that asked for the page gives it one to suit its
// controls.
Page New_Page(const QString& name, const QString& group_title) {
    auto* widget = new QWidget;
    widget->setObjectName(name);
    auto* column = new QVBoxLayout(widget);
    auto* group = new QGroupBox(group_title, widget);
    column->addWidget(group);
    return {widget, group, column};
}

// Call this once the group is in the column. The stretch in the row pushes the button to the
// right, and the one in the column takes spare height so the group stays at its natural size.
// Afterwards the column holds the group, the button row and the stretch, an order Build_Pll_Page
// counts on.
void Finish_Page(Page& page, QPushButton* set) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(set);
    page.column->addLayout(row);
    page.column->addStretch();
}

// Shared by the canvas and main window depth lists, so an index means the same depth in both: 0 is
// 8bpp, 1 is 16bpp, 2 is 24bpp.
const QStringList kDepths = {"8bpp Mode", "16bpp Mode", "24bpp Mode"};

}  // namespace

// Creates the controls and stores them in the members, which stay null until then, so it must run
// before anything reads a field. It suits a single call, since a widget accepts only one top-level
// layout.
void TSystemSetForm1::Build_Pages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    // The builders run in this order, and the titles below are matched by position. A page added
    // or moved here needs the same change in the titles and, if the number differs, in the loop's
    // limit.
    QWidget* pages[] = {Build_Pll_Page(),    Build_Sdram_Page(), Build_Signal_Page(),
                        Build_Timing_Page(), Build_Host_Page(),  Build_Memory_Page(),
                        Build_Finish_Page()};
    const char* titles[] = {"Step1 : PLL",   "Step2 : SDRAM",   "Setp3 : LCD-1",
                            "Setp4 : LCD-2", "Step5 : MPU I/F", "Step6 : RAM Configuration",
                            "Finish"};
    // addTab reparents the page, so from here on the tab widget deletes it and its controls.
    for (int i = 0; i < 7; ++i) pages_->addTab(pages[i], QString::fromUtf8(titles[i]));
    pages_->setCurrentIndex(3);  // the panel timing is what a user changes first

    status_bar_ = new StepStatusBar(this);
    // The outer layout has no margins, so the status bar reaches the window's edges; the inner one
    // puts 6 pixels round the tabs alone.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(pages_);
    layout->addLayout(body);
    layout->addWidget(status_bar_);
    // Comes last, when the pages and the status bar both exist.
    StatusBar1DrawPanel();
}

// Row 0 holds the crystal and rows 1 to 3 the clocks. Columns 0 and 1 are caption and field,
// column 2 a hint, columns 3 and 4 the first register with its value, and columns 5 and 6 the
// second.
QWidget* TSystemSetForm1::Build_Pll_Page() {
    Page page = New_Page("TabSheet1", "PLL Settings");
    QWidget* g = page.group;
    auto* grid = new QGridLayout(g);

    crystal_ = List("ComboBox1", {"10", "11.0592", "12", "14.318"}, 0, g);
    // An editable list: a board may carry a crystal that is not listed.
    crystal_->setEditable(true);
    // A typed crystal is used as it stands; Enter must not make it a fifth item.
    crystal_->setInsertPolicy(QComboBox::NoInsert);
    // The box is editable, so this one signal reports typing as well as a pick from the list,
    // which also changes the edit text. It is connected after the list is filled and made
    // editable, so neither step calls the handler.
    connect(crystal_, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    grid->addWidget(Caption("X'tal Frequency (MHz)", g), 0, 0);
    grid->addWidget(crystal_, 0, 1);

    scan_clock_ = Edit("Edit1", "65", g);
    scan_clock_->setToolTip("LCD Pixel Clock");
    memory_clock_ = Edit("Edit2", "130", g);
    system_clock_ = Edit("Edit3", "130", g);
    // Scan, memory, system is also the order in which Run_Pll_Step fills its clocks. Changing it
    // here alone would put results beside the wrong registers.
    QLineEdit* clocks[] = {scan_clock_, memory_clock_, system_clock_};
    const char* captions[] = {"LCD Scan Clock (MHz)", "Memory Clock (MHz)", "System  Clock (MHz)"};
    const char* registers[] = {
        "REG[05h]=", "REG[06h]=", "REG[07h]=", "REG[08h]=", "REG[09h]=", "REG[0Ah]="};
    for (int i = 0; i < 3; ++i) {
        Bind_Value_Field(clocks[i], KeyFilter::DecimalPoint, ExitRule::BlankReset);
        grid->addWidget(Caption(captions[i], g), i + 1, 0);
        grid->addWidget(clocks[i], i + 1, 1);
        // Two registers belong to a clock, numbered as in PllStep::regs(): the divider at 2 * i,
        // the feedback at 2 * i + 1. For the memory clock's second one, i = 1 and j = 1 give n =
        // 3, so Label14 stands beside REG[08h] in row 2, column 6.
        for (int j = 0; j < 2; ++j) {
            const int n = 2 * i + j;
            pll_labels_[n] = Value_Label(QStringLiteral("Label%1").arg(11 + n), g);
            grid->addWidget(Caption(registers[n], g), i + 1, 3 + 2 * j, Qt::AlignRight);
            grid->addWidget(pll_labels_[n], i + 1, 4 + 2 * j);
        }
    }
    grid->addWidget(Hint("LCD Pixel Clock", g), 1, 2);
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnMinimumWidth(5, 24);
    grid->setHorizontalSpacing(12);
    // The default clocks just meet this note: 65 is half of 130. It spans the seven columns in
    // use, so its length doesn't widen the caption column.
    grid->addWidget(
        Red_Note(QString::fromUtf8("Note :  LCD Scan clock \u2266 1/2 System clock "), g), 4, 0, 1,
        7);
    // An empty column past the last one used takes the spare width and keeps the fields together
    // at the left.
    grid->setColumnStretch(7, 1);

    auto* set = Set_Button("Button2", page.widget);
    connect(set, &QPushButton::clicked, this, [this] { Button2Click(); });
    Finish_Page(page, set);
    // Index 2 lies below the group and the button row but above the closing stretch, so this has
    // to follow Finish_Page. The left alignment keeps the sketch at its hinted width instead of
    // stretching it across the page.
    page.column->insertWidget(2, new ClockSourcesSketch(page.widget), 0, Qt::AlignLeft);
    return page.widget;
}

// The defaults describe 4 banks of 8192 rows by 1024 columns, CAS latency 3 and a 64 ms refresh
// period. Run_Sdram_Step also takes a memory clock text, for which this page has no field; the
// memory clock is entered on the PLL page.
QWidget* TSystemSetForm1::Build_Sdram_Page() {
    Page page = New_Page("TabSheet2", "SDRAM Settings");
    QWidget* g = page.group;
    auto* grid = new QGridLayout(g);

    banks_ = List("ComboBox2", {"2", "4"}, 1, g);
    row_addressing_ = List("ComboBox3", {"2048", "4096", "8192"}, 2, g);
    column_addressing_ = List("ComboBox4", {"256", "512", "1024", "2048", "4096"}, 2, g);
    cas_latency_ = List("ComboBox5", {"2", "3"}, 1, g);
    refresh_period_ = Edit("Edit4", "64", g);
    // No exit rule: an emptied period is caught by "Set" itself.
    Bind_Value_Field(refresh_period_, KeyFilter::DecimalPoint, ExitRule::None);

    // Fields, captions, registers and result labels go by the same index: the refresh period at i
    // = 4 gets REG[E4h] and Label32. The array is of QWidget because it mixes lists with an edit
    // field.
    QWidget* fields[] = {banks_, row_addressing_, column_addressing_, cas_latency_,
                         refresh_period_};
    const char* captions[] = {"Bank number", "Row addressing", "Column addressing", "CAS latency",
                              "Refresh period (ms)"};
    const char* registers[] = {"REG[E0h]=", "REG[E1h]=", "REG[E2h]=", "REG[E3h]=", "REG[E4h]="};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(Caption(captions[i], g), i, 0);
        grid->addWidget(fields[i], i, 1);
        sdram_labels_[static_cast<size_t>(i)] =
            Value_Label(QStringLiteral("Label%1").arg(28 + i), g);
        grid->addWidget(Caption(registers[i], g), i, 3, Qt::AlignRight);
        grid->addWidget(sdram_labels_[static_cast<size_t>(i)], i, 4);
    }
    grid->setColumnMinimumWidth(2, 30);
    grid->setColumnStretch(5, 1);

    auto* set = Set_Button("Button1", page.widget);
    connect(set, &QPushButton::clicked, this, [this] { Button1Click(); });
    Finish_Page(page, set);
    return page.widget;
}

QWidget* TSystemSetForm1::Build_Signal_Page() {
    Page page = New_Page("TabSheet3", "Polarity and Direction Settings");
    QWidget* g = page.group;
    auto* grid = new QGridLayout(g);

    // An index only has meaning together with its row's item order. "DE Polarity" lists "High
    // active" first while HSYNC and VSYNC list "Low active" first, so index 0 stands for opposite
    // levels. Reordering the items changes what a stored index says.
    struct Row {
        const char* caption;
        QStringList items;
        int index;
    };
    const Row rows[] = {
        {"PCLK Inversion", {"Rising edge", "Falling edge"}, 1},
        {"HSYNC Polarity", {"Low active", "High active"}, 0},
        {"VSYNC Polarity", {"Low active", "High active"}, 0},
        {"DE Polarity", {"High active", "Low active"}, 0},
        {"Horizontal Scan Direction", {"From Left to Right", "From Right to Left"}, 0},
        {"Vertical Scan Direction", {"From Top to Bottom", "From bottom to Top"}, 0},
        {"Parallel XPDAT[23:0] Output Sequence", {"RGB", "RBG", "GRB", "GBR", "BRG", "BGR"}, 0},
        {"TFT Panel I/F Output pin",
         {"24-bits TFT output", "18-bits TFT output", "16-bits TFT output"},
         0},
    };
    // Row i becomes ComboBox(6 + i), so PCLK inversion is ComboBox6 and the output pin choice
    // ComboBox13. The limit must match both the rows and the size of signal_lists_.
    for (int i = 0; i < 8; ++i) {
        signal_lists_[static_cast<size_t>(i)] =
            List(QStringLiteral("ComboBox%1").arg(6 + i), rows[i].items, rows[i].index, g);
        grid->addWidget(Caption(rows[i].caption, g), i, 0);
        grid->addWidget(signal_lists_[static_cast<size_t>(i)], i, 1);
    }
    grid->setColumnMinimumWidth(2, 30);
    auto* pictures = new QVBoxLayout;
    // Rising first, as in the PCLK list, with the matching caption under the picture.
    for (bool rising : {true, false}) {
        pictures->addWidget(new PclkEdgeSketch(rising, g));
        pictures->addWidget(
            Caption(rising ? "PCLK Inversion : Rising edge" : "PCLK Inversion : falling edge", g));
        pictures->addSpacing(10);
    }
    pictures->addStretch();
    // The pictures span all eight rows of column 3, so their height is shared out over the rows
    // instead of stretching one of them.
    grid->addLayout(pictures, 0, 3, 8, 1);
    grid->setColumnStretch(4, 1);

    auto* set = Set_Button("Button6", page.widget);
    connect(set, &QPushButton::clicked, this, [this] { Button6Click(); });
    Finish_Page(page, set);
    return page.widget;
}

// The defaults fit together with the 65 MHz scan clock of Step 1: a line takes 1024 + 80 + 120 +
// 120 = 1344 clocks and a frame 768 + 18 + 10 + 10 = 806 lines, which makes about 60 frames a
// second.
QWidget* TSystemSetForm1::Build_Timing_Page() {
    Page page = New_Page("TabSheet4", "Timing Settings");
    QWidget* g = page.group;
    auto* grid = new QGridLayout(g);

    struct Row {
        const char* caption;
        int value, min, max, step;
        const char* hint;
    };
    // Columns are value, minimum, maximum and step. Where the step is 8, minimum, default and
    // maximum must all lie on the same grid: 8, 120 = 8 + 14 * 8 and 256 = 8 + 31 * 8.
    const Row rows[] = {
        {"Horizontal Display Width (HDW)", 1024, 8, 2048, 1, nullptr},
        {"Horizontal Non-Display    (HND)", 80, 8, 263, 1, "back porch"},
        {"HSYNC Start Position       (HST)", 120, 8, 256, 8, "front porch"},
        {"HSYNC Pulse Width          (HPW)", 120, 8, 256, 8, nullptr},
        {"Vertical Display Height    (VDH)", 768, 1, 2048, 1, nullptr},
        {"Vertical Non-Display        (VND)", 18, 1, 1024, 1, nullptr},
        {"VSYNC Start Position       (VST)", 10, 1, 256, 1, nullptr},
        {"VSYNC Pulse Width          (VPW)", 10, 1, 64, 1, nullptr},
    };
    for (int i = 0; i < 8; ++i) {
        auto* spin = new QSpinBox(g);
        spin->setObjectName(QStringLiteral("CSpinEdit%1").arg(i + 1));
        // The range must come before the value: a new spin box allows 0 to 99 and would cut 1024
        // down to 99.
        spin->setRange(rows[i].min, rows[i].max);
        spin->setSingleStep(rows[i].step);
        spin->setValue(rows[i].value);
        spin->setMinimumWidth(90);
        // Only the arrows change a value, so it stays on the increment's grid.
        if (auto* text = spin->findChild<QLineEdit*>()) text->setReadOnly(true);
        grid->addWidget(Caption(rows[i].caption, g), i, 0);
        grid->addWidget(spin, i, 1);
        if (rows[i].hint) {
            spin->setToolTip(rows[i].hint);
            grid->addWidget(Hint(rows[i].hint, g), i, 2);
        }
        timing_spins_[static_cast<size_t>(i)] = spin;
    }
    // Rows 8 and 9 follow the eight timing rows. With the defaults the horizontal sum is 80 + 120
    // + 120 = 320 clocks and the vertical one 18 + 10 + 10 = 38 lines.
    grid->addWidget(Caption("LCD Scan Clock = fclk , HDW = thd , HND + HST + HPW = thb (HS)", g), 8,
                    0, 1, 4);
    grid->addWidget(Caption("VDH = tvd , VND + VST + VPW = thb (VS)", g), 9, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    auto* set = Set_Button("Button7", page.widget);
    connect(set, &QPushButton::clicked, this, [this] { Button7Click(); });
    Finish_Page(page, set);
    return page.widget;
}

// Both lists stay on their defaults, entry 1 and entry 3, because a disabled box takes no mouse or
// key input; code could still change them. The "Set" button remains usable, so this step is
// confirmed like the others.
QWidget* TSystemSetForm1::Build_Host_Page() {
    Page page = New_Page("TabSheet5", "MPU I/F Settings");
    QWidget* g = page.group;
    auto* grid = new QGridLayout(g);

    host_bus_width_ = List("ComboBox14", {"8-bit Host Data Bus", "16-bit Host Data Bus"}, 1, g);
    host_data_format_ = List("ComboBox15",
                             {"Data_Format_8b_8bpp", "Data_Format_8b_16bpp", "Data_Format_8b_24bpp",
                              "Data_Format_16b_8bpp", "Data_Format_16b_16bpp",
                              "Data_Format_16b_24bpp_mode1", "Data_Format_16b_24bpp_mode2"},
                             3, g);
    // Shown for reference only: the routine is always made for the 16-bit
    // bus and its input format.
    host_bus_width_->setEnabled(false);
    host_data_format_->setEnabled(false);
    grid->addWidget(Caption("Host Data Bus Width", g), 0, 0);
    grid->addWidget(host_bus_width_, 0, 1);
    grid->addWidget(Caption("Display Input Data Format", g), 1, 0);
    grid->addWidget(host_data_format_, 1, 1);
    grid->setColumnStretch(2, 1);

    auto* set = Set_Button("Button9", page.widget);
    connect(set, &QPushButton::clicked, this, [this] { Button9Click(); });
    Finish_Page(page, set);
    return page.widget;
}

// Each field is made and bound first, then placed by the row helpers further down. The default
// active window of 1024 by 768 equals the panel size that the timing page starts with.
QWidget* TSystemSetForm1::Build_Memory_Page() {
    Page page = New_Page("TabSheet6", "RAM Configuration");
    // Index 0 puts the note above the group. Finish_Page only appends, so it isn't upset by the
    // extra entry.
    page.column->insertWidget(
        0, Red_Note("If you do not know how to set the following functions, we recommend using "
                    "the default settings.",
                    page.widget));
    QWidget* g = page.group;
    auto* grid = new QGridLayout(g);

    // Made in the order of the rows below, which is the order Tab visits.
    addressing_mode_ =
        List("ComboBox16", {"Block mode (X-Y coordination addressing)", "Linear mode"}, 0, g);
    canvas_start_ = Edit("Edit5", "0", g, 10);
    canvas_width_ = Edit("Edit13", "1024", g, 10);
    canvas_depth_ = List("ComboBox17", kDepths, 1, g);
    active_x_ = Edit("Edit7", "0", g, 5);
    active_y_ = Edit("Edit8", "0", g, 5);
    active_width_ = Edit("Edit11", "1024", g, 5);
    active_height_ = Edit("Edit12", "768", g, 5);
    main_image_start_ = Edit("Edit6", "0", g, 10);
    main_image_width_ = Edit("Edit14", "1024", g, 10);
    main_depth_ = List("ComboBox18", kDepths, 1, g);
    main_window_x_ = Edit("Edit9", "0", g, 5);
    main_window_y_ = Edit("Edit10", "0", g, 5);
    // These loops sort the edit fields into three groups: start addresses, positions and sizes,
    // and image widths. A new field has to be added to one of them, or it is bound to no key
    // filter and no exit rule.
    for (QLineEdit* e : {canvas_start_, main_image_start_})
        Bind_Value_Field(e, KeyFilter::Decimal, ExitRule::DivisibleBy4Check);
    for (QLineEdit* e :
         {active_x_, active_y_, main_window_x_, main_window_y_, active_width_, active_height_})
        Bind_Value_Field(e, KeyFilter::Decimal, ExitRule::BlankReset);
    for (QLineEdit* e : {canvas_width_, main_image_width_})
        Bind_Value_Field(e, KeyFilter::Decimal, ExitRule::WidthRangeCheck);
    for (QLineEdit* e : {canvas_start_, main_image_start_})
        e->setToolTip("It must be divisible by 4.");
    for (QLineEdit* e : {canvas_width_, main_image_width_})
        e->setToolTip(QString::fromUtf8("0~8188"));

    // The labels are children of the group at once, but the row itself has no owner until add_pair
    // hands it to the grid, so a returned row must always be placed.
    auto pair = [g](const char* first, QLineEdit* a, const char* second, QLineEdit* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(Caption(first, g));
        row->addWidget(a);
        row->addSpacing(8);
        row->addWidget(Caption(second, g));
        row->addWidget(b);
        row->addStretch();
        return row;
    };

    // Captions, then the fields with their own hints, then the help lines.
    int r = 0;
    // Fills the grid row r and moves r on, so the order of the calls is the order on screen. It
    // should stay the order in which the fields were made, or Tab would jump about. The stretch
    // keeps the field and its hint at the left of the cell.
    auto add = [&](const QString& caption, QWidget* field, const char* hint = nullptr,
                   const char* help = nullptr) {
        auto* cell = new QHBoxLayout;
        cell->addWidget(field);
        if (hint) cell->addWidget(Hint(QString::fromUtf8(hint), g));
        cell->addStretch();
        grid->addWidget(Caption(caption, g), r, 0);
        grid->addLayout(cell, r, 1);
        if (help) grid->addWidget(Hint(help, g), r, 2);
        ++r;
    };
    // Does the same for a row made by pair, which already ends in its own stretch. It shares r
    // with add, so calls to the two can be mixed freely.
    auto add_pair = [&](const QString& caption, QHBoxLayout* row, const char* help = nullptr) {
        grid->addWidget(Caption(caption, g), r, 0);
        grid->addLayout(row, r, 1);
        if (help) grid->addWidget(Hint(help, g), r, 2);
        ++r;
    };
    add("Canvas Addressing Mode", addressing_mode_);
    add("Canvas Start Address", canvas_start_, "It must be divisible by 4.");
    add("Canvas Image Width", canvas_width_, "0~8188");
    add(QString::fromUtf8("Canvas image\u2019s color depth"), canvas_depth_);
    add_pair("Active Window Upper-Left corner coordination",
             pair("X:", active_x_, "Y:", active_y_));
    add_pair(QString::fromUtf8("Active Window Width\u3001Height"),
             pair("Width:", active_width_, "Height:", active_height_),
             "e.g. When Active Window Size=TFT-LCD resolution");
    add("Main Image Start Address", main_image_start_, "It must be divisible by 4.");
    add("Main Image Width", main_image_width_, "0~8188", "Main Image is the maximum visual range.");
    add("Main Window Color Depth", main_depth_);
    add_pair("Main Window Upper-Left corner coordination",
             pair("X:", main_window_x_, "Y:", main_window_y_),
             "Main Window is the actual viewable area.");
    grid->setColumnMinimumWidth(1, 260);
    grid->setColumnStretch(3, 1);

    auto* set = Set_Button("Button8", page.widget);
    connect(set, &QPushButton::clicked, this, [this] { Button8Click(); });
    Finish_Page(page, set);
    return page.widget;
}

// Has no "Set" button, so it adds the closing stretch itself instead of calling Finish_Page. The
// save button is kept in a member, unlike the "Set" buttons, and the stretches on both sides
// centre it.
QWidget* TSystemSetForm1::Build_Finish_Page() {
    Page page = New_Page("TabSheet7", "System Settings");
    auto* row = new QHBoxLayout(page.group);
    save_ = new QPushButton(QStringLiteral("Save Initial Code (*.c)"), page.group);
    save_->setObjectName("Button4");
    save_->setMinimumHeight(40);
    connect(save_, &QPushButton::clicked, this, [this] { Button4Click(); });
    row->addStretch();
    row->addWidget(save_);
    row->addStretch();
    page.column->addStretch();
    return page.widget;
}

}  // namespace zq
