/*
 * Builds the drawing window's pages from the table in draw::Figures() and turns the typed fields
 * into one operation. Fields are stored in edits_ under their Edit numbers, and refilling, reading
 * and replaying find them by that number. Showing the window refills the shared fields from the
 * snapshot and paints the current page's sketch; a tab change paints the new page's. A press of
 * Run ends in Run(), which reads and checks the fields, submits the work with copied values, then
 * records the result and shows its listing.
 */
#include "graphics/draw_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "fields/code_listing.h"
#include "ui/prompts.h"
#include "fields/palette_button.h"
#include "fields/text_colour.h"
#include "fields/value_field.h"
#include "graphics/draw_operation.h"
#include "graphics/draw_sketch.h"
#include "record/record_capture.h"

namespace zq {

namespace {

using draw::Figure;

constexpr int kFieldWidth = 46;

// Where each group of fields sits on its page's picture: next to the point
// or guide line of the sketch that it describes.
struct Placement {
    // Counts from 1 like FigureInfo::page, while tab indexes and images_ count from 0.
    int page;
    const char* label;
    int x, y;
};
constexpr Placement kPlacements[] = {
    {1, "Line Start", 110, 55},
    {1, "Line End", 120, 262},
    {2, "Point 1", 85, 48},
    {2, "Point 2", 20, 262},
    {2, "Point 3", 190, 262},
    {3, "Center", 60, 122},
    {3, "Radius", 235, 182},
    {4, "Center", 60, 122},
    {4, "X Radius", 235, 128},
    {4, "Y Radius", 185, 222},
    {5, "Center", 185, 122},
    {5, "X Radius", 40, 128},
    {5, "Y Radius", 185, 222},
    {6, "Center", 185, 185},
    {6, "X Radius", 40, 182},
    {6, "Y Radius", 185, 80},
    {7, "Center", 60, 185},
    {7, "X Radius", 235, 182},
    {7, "Y Radius", 95, 80},
    {8, "Center", 60, 122},
    {8, "X Radius", 235, 128},
    {8, "Y Radius", 95, 222},
    {9, "Start", 15, 50},
    {9, "End", 200, 208},
    {10, "Start", 15, 50},
    {10, "End", 200, 208},
    {10, "Circle X Radius", 258, 105},
    {10, "Circle Y Radius", 200, 48},
};

// Compares labels by their characters, since equal literals in two tables need not share an
// address. Page 2 with Point 3 gives (190, 262); a pair that is not in the table lands in the
// picture's top left corner.
QPoint Placement_Of(int page, const char* label) {
    for (const Placement& p : kPlacements)
        if (p.page == page && QString(p.label) == label) return {p.x, p.y};
    return {0, 0};
}

}  // namespace

// The context is kept by reference and must outlive the window. The widgets end up as children of
// the window, so Qt deletes them with it and the member pointers own nothing.
TDrawForm1::TDrawForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName("DrawForm1");
    setWindowTitle("Draw Function");

    auto* layout = new QVBoxLayout(this);
    Build_Top(layout);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    // Every figure's tab in view at once: the window is as wide as its tabs.
    pages_->setUsesScrollButtons(false);
    pages_->setElideMode(Qt::ElideNone);
    // The table has to be in page order: Page_Changed turns tab index 2 into page 3, whose picture
    // is images_[2]. A figure out of order would leave the visible tab unpainted.
    for (const draw::FigureInfo& info : draw::Figures())
        pages_->addTab(Build_Page(info), info.caption);
    layout->addWidget(pages_);

    layout->addWidget(new QLabel("C code:", this));
    memo_ = New_Code_Listing(this);
    memo_->setFixedHeight(72);
    layout->addWidget(memo_);

    // "Circle Square" is the page that greets the user.
    pages_->setCurrentIndex(draw::Info(Figure::CircleSquare).page - 1);
    // Connected after the tabs are added and the first page is chosen, so those changes paint
    // nothing; showEvent paints the first sketch.
    connect(pages_, &QTabWidget::currentChanged, this, &TDrawForm1::Page_Changed);

    Place_Below_Main(this, context_.main_window);  // FormCreate
}

void TDrawForm1::Build_Top(QVBoxLayout* layout) {
    // First row: the active window, then the fill choice at the right.
    auto* first_row = new QHBoxLayout;
    layout->addLayout(first_row);
    auto* box = new QGroupBox("Active Window", this);
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);  // its fields stay together
    first_row->addWidget(box);
    auto* window_row = new QHBoxLayout(box);
    // The numbers are slots in edits_; Run relies on 1 to 4 being x, y, width and height in that
    // order.
    const std::pair<int, const char*> window_fields[] = {
        {1, "X:"}, {2, "Y:"}, {3, "Width"}, {4, "Height"}};
    const char* defaults[] = {"0", "0", "1024", "768"};
    for (size_t i = 0; i < 4; ++i) {
        window_row->addWidget(new QLabel(window_fields[i].second, box));
        window_row->addWidget(New_Value_Field(window_fields[i].first, defaults[i], box));
    }
    first_row->addStretch();
    first_row->addWidget(new QLabel("Color Fill", this));
    fill_list_ = new QComboBox(this);
    fill_list_->setObjectName("ComboBox1");
    fill_list_->addItems({"Non fill", "Fill"});
    fill_list_->setCurrentIndex(0);
    first_row->addWidget(fill_list_);

    // Second row: the colour field, its Palette Tool and the grey hint.
    auto* colour_row = new QHBoxLayout;
    layout->addLayout(colour_row);
    colour_row->addWidget(new QLabel("Color:", this));
    colour_row->addWidget(New_Value_Field(9, "0x00", this));
    edits_[9]->setFixedWidth(80);
    palette_ = New_Palette_Button(this, "BitBtn1", "Palette Tool");
    connect(palette_, &QPushButton::clicked, this, &TDrawForm1::BitBtn1Click);
    colour_row->addWidget(palette_);
    auto* hint = new QLabel(kRedColourHint, this);
    Set_Text_Colour(hint, QColor(0x808080));
    colour_row->addWidget(hint);
    colour_row->addStretch();
}

// Registers the field under its Edit number, which must lie between 0 and 50 because the array
// access is unchecked. A number used twice would drop the earlier field from every later read.
QLineEdit* TDrawForm1::New_Value_Field(int number, const QString& text, QWidget* parent) {
    edits_[size_t(number)] = New_Edit_Field(number, text, parent, kFieldWidth);
    return edits_[size_t(number)];
}

QWidget* TDrawForm1::Build_Page(const draw::FigureInfo& info) {
    auto* page = new QWidget;
    page->setObjectName(QString("TabSheet%1").arg(info.page));
    auto* row = new QHBoxLayout(page);

    auto* image = new QLabel(page);
    image->setObjectName(QString("Image%1").arg(info.page));
    image->setFixedSize(draw::kSketchSize, draw::kSketchSize);
    // The labels standing on the sketch are read against its paper, not
    // against the window's background, so they take the sketch's ink.
    QPalette on_paper = image->palette();
    // The groups made below are children of the picture, so their labels inherit this palette.
    on_paper.setColor(QPalette::WindowText, draw::kSketchInk);
    on_paper.setColor(QPalette::Window, draw::kSketchPaper);
    image->setPalette(on_paper);
    images_[size_t(info.page - 1)] = image;
    row->addWidget(image);

    // The fields stand on the picture, one small group per label.
    const auto fields = info.shape_fields();
    // The outer loop leaves i alone; the inner one consumes a whole run of neighbouring fields
    // with the same label. Labels A, A, B give one group from fields 0 and 1 and another from
    // field 2. A label equals itself, so each pass moves on.
    for (size_t i = 0; i < fields.size();) {
        auto* group = new QWidget(image);
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(3);
        grid->setVerticalSpacing(1);
        // Spans four columns because two fields with an axis fill columns 0 to 3: caption, edit,
        // caption, edit.
        grid->addWidget(new QLabel(fields[i].label, group), 0, 0, 1, 4);
        int column = 0;
        const char* label = fields[i].label;
        for (; i < fields.size() && QString(fields[i].label) == label; ++i) {
            if (*fields[i].axis)
                grid->addWidget(new QLabel(QString(fields[i].axis) + ":", group), 1, column++);
            grid->addWidget(New_Value_Field(fields[i].edit, fields[i].default_text, group), 1,
                            column++);
        }
        // The picture has no layout to place its children, so each group is moved and sized by
        // hand.
        group->move(Placement_Of(info.page, label));
        group->adjustSize();
    }

    auto* run = new QPushButton("Run", page);
    run->setObjectName(QString("Button%1").arg(info.run_button));
    Mark_Sending(run);
    const Figure figure = info.figure;
    // With this window as the receiver, sender() inside Run still yields the button, which the
    // replay needs.
    connect(run, &QPushButton::clicked, this, [this, figure] {
        switch (figure) {
            case Figure::Line:
                Button2Click();
                break;
            case Figure::Triangle:
                Button3Click();
                break;
            case Figure::Circle:
                Button5Click();
                break;
            case Figure::Ellipse:
                Button7Click();
                break;
            case Figure::CurveLowerLeft:
                Button9Click();
                break;
            case Figure::CurveUpperLeft:
                Button11Click();
                break;
            case Figure::CurveUpperRight:
                Button13Click();
                break;
            case Figure::CurveLowerRight:
                Button15Click();
                break;
            case Figure::Square:
                Button17Click();
                break;
            case Figure::CircleSquare:
                Button19Click();
                break;
        }
    });
    row->addWidget(run, 0, Qt::AlignBottom);
    row->addStretch();
    return page;
}

void TDrawForm1::Button2Click() {
    Run(Figure::Line);
}
void TDrawForm1::Button3Click() {
    Run(Figure::Triangle);
}
void TDrawForm1::Button5Click() {
    Run(Figure::Circle);
}
void TDrawForm1::Button7Click() {
    Run(Figure::Ellipse);
}
void TDrawForm1::Button9Click() {
    Run(Figure::CurveLowerLeft);
}
void TDrawForm1::Button11Click() {
    Run(Figure::CurveUpperLeft);
}
void TDrawForm1::Button13Click() {
    Run(Figure::CurveUpperRight);
}
void TDrawForm1::Button15Click() {
    Run(Figure::CurveLowerRight);
}
void TDrawForm1::Button17Click() {
    Run(Figure::Square);
}
void TDrawForm1::Button19Click() {
    Run(Figure::CircleSquare);
}

void TDrawForm1::TabSheet1Show() {
    Show_Page(1);
}
void TDrawForm1::TabSheet2Show() {
    Show_Page(2);
}
void TDrawForm1::TabSheet3Show() {
    Show_Page(3);
}
void TDrawForm1::TabSheet4Show() {
    Show_Page(4);
}
void TDrawForm1::TabSheet5Show() {
    Show_Page(5);
}
void TDrawForm1::TabSheet6Show() {
    Show_Page(6);
}
void TDrawForm1::TabSheet7Show() {
    Show_Page(7);
}
void TDrawForm1::TabSheet8Show() {
    Show_Page(8);
}
void TDrawForm1::TabSheet9Show() {
    Show_Page(9);
}
void TDrawForm1::TabSheet10Show() {
    Show_Page(10);
}

// The page number must be one that has a picture in images_. Page 3 uses slot 2 and
// Draw_Sketch(2), the circle. The sketch is drawn afresh each time, so there is no cache to keep
// current.
void TDrawForm1::Show_Page(int page) {
    images_[size_t(page - 1)]->setPixmap(QPixmap::fromImage(draw::Draw_Sketch(page - 1)));
}

// Index 0 is page 1. Qt reports -1 when no tab is current, which falls to the default case.
void TDrawForm1::Page_Changed(int index) {
    switch (index) {
        case 0:
            TabSheet1Show();
            break;
        case 1:
            TabSheet2Show();
            break;
        case 2:
            TabSheet3Show();
            break;
        case 3:
            TabSheet4Show();
            break;
        case 4:
            TabSheet5Show();
            break;
        case 5:
            TabSheet6Show();
            break;
        case 6:
            TabSheet7Show();
            break;
        case 7:
            TabSheet8Show();
            break;
        case 8:
            TabSheet9Show();
            break;
        case 9:
            TabSheet10Show();
            break;
        default:
            break;
    }
}

void TDrawForm1::BitBtn1Click() {
    if (context_.colour_dialog)
        Palette_Tool(edits_[9], *context_.colour_dialog, context_.snapshot.canvas_depth_code);
}

void TDrawForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // a restore from the task bar is no new show
    FormShow();
    // Reopening the window does not change the tab, so no signal would paint the current sketch.
    Page_Changed(pages_->currentIndex());
}

// Overwrites whatever was typed into the shared fields before the window was hidden; the figures'
// own fields keep their text.
void TDrawForm1::FormShow() {
    const ControllerSnapshot& s = context_.snapshot;
    // The cast shows the value as unsigned: a stored -1 would read 4294967295.
    edits_[1]->setText(QString::number(uint32_t(s.active_window_x)));
    edits_[2]->setText(QString::number(uint32_t(s.active_window_y)));
    edits_[3]->setText(QString::number(uint32_t(s.active_window_width)));
    edits_[4]->setText(QString::number(uint32_t(s.active_window_height)));
    edits_[9]->setText(
        QString::fromStdString(Show_Colour(uint32_t(s.foreground_colour), s.canvas_depth_code)));
}

// Collects all values in v and submits last, so a field that fails, or corners that do not fit,
// stop the run with nothing sent.
void TDrawForm1::Run(Figure figure) {
    const draw::FigureInfo& info = draw::Info(figure);
    const bool fill = draw::Fill_Chosen(fill_list_->currentIndex());

    // Each field is converted in block order; the first that fails stops
    // the run with its message, before anything is sent.
    draw::DrawValues v;
    // Targets in the order of Edit1 to Edit4: i = 2 reads Edit3 into window_width.
    int32_t* window[] = {&v.window_x, &v.window_y, &v.window_width, &v.window_height};
    for (int i = 0; i < 4; ++i) {
        const auto value = Read_Field(edits_[size_t(i) + 1]);
        if (!value) return;
        *window[i] = *value;
    }
    const auto colour = Read_Field(edits_[9]);
    if (!colour) return;
    v.colour = *colour;
    // Kept even if a page field fails.
    context_.Keep_In_Snapshot([c = *colour](ControllerSnapshot& s) { s.foreground_colour = c; });
    // Points are stored by position in the figure's field list, not by Edit number: the third
    // field listed goes to points[2].
    const auto fields = info.shape_fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto value = Read_Field(edits_[size_t(fields[i].edit)]);
        if (!value) return;
        v.points[i] = *value;
    }
    // Looks at the values together, so it has to wait until the last one is converted.
    if (figure == Figure::CircleSquare && !draw::Corners_Fit(v)) {
        prompts().Message(draw::kCornersCaption, QString::fromUtf8(draw::kCornersMessage));
        return;
    }

    // Taken before the operation is submitted, so the replay holds the controls as they stood at
    // the press.
    std::vector<const QWidget*> values = {fill_list_, edits_[1], edits_[2],
                                          edits_[3],  edits_[4], edits_[9]};
    for (const auto& field : fields) values.push_back(edits_[size_t(field.edit)]);
    std::vector<std::string> replay = Control_Lines(this, values);
    // The click goes last, so that a replay sets the fields before it presses Run.
    if (const auto* button = qobject_cast<const QWidget*>(sender()))
        replay.push_back(Click_Line(this, button));
    // The first lambda works from copies alone and touches no widget; the colour also travels as
    // text because the listing shows it as typed. The second gets the result, records it with the
    // replay lines and then shows the listing.
    context_.Submit_Operation(
        this,
        [figure, fill, v, colour_text = edits_[9]->text().toStdString()](OperationBus bus) {
            return draw::Run(bus, figure, fill, v, colour_text);
        },
        [this, replay = std::move(replay),
         what = draw::Describe(figure, fill, v)](const OperationResult& result) {
            Record_Operation(context_.record, this, replay, result, {.what = what});
            Show_Listing(result);
        });
}

// Replaces the previous listing; a result without lines leaves the box empty.
void TDrawForm1::Show_Listing(const OperationResult& result) {
    memo_->clear();
    for (const std::string& line : result.listing)
        memo_->appendPlainText(QString::fromStdString(line));
}

}  // namespace zq
