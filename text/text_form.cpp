/*
 * Shows the text window: a page for the internal font and one for the font ROM, beside character
 * settings that both share. Showing the window loads many of its fields from the context's
 * snapshot. A press on Send reads and checks the fields, keeps the two colours in the snapshot and
 * submits an operation that works on copies of the values. When that completes, Show_Sent records
 * it and, if text went out, replaces the code listing of the page that sent it. Fields are reached
 * through edits_ by number and through pages_ by source, so both must be filled before the first
 * show.
 */
#include "text/text_form.h"

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "fields/code_listing.h"
#include "ui/prompts.h"
#include "fields/palette_button.h"
#include "fields/text_colour.h"
#include "fields/toolkit_messages.h"
#include "fields/value_field.h"
#include "text/text_block.h"
#include "text/text_encoding.h"
#include "text/text_operation.h"
#include "record/record_capture.h"

namespace zq {

namespace {

// "Send \"Hello\"": the text's start, on one line, for the record's list.
std::string Text_Title(QString text) {
    // Counted in UTF-16 units: a text of 24 is shown whole, one of 25 is cut to its first 24 and
    // an ellipsis.
    constexpr int kShown = 24;
    text.replace(u'\n', u' ');
    if (text.size() > kShown) text = text.left(kShown) + QString::fromUtf8("\u2026");
    return "Send \"" + text.toStdString() + "\"";
}

constexpr int kFieldWidth = 60;

// A spin field whose typed text is only judged when the field is left: a
// number outside the range is pulled to the nearer end, anything that is
// not a number reads as the minimum.
class SpinEdit : public QSpinBox {
public:
    // The minimum is 0 for both uses, so text that cannot be read as a number ends up as 0.
    SpinEdit(const QString& name, int maximum, QWidget* parent) : QSpinBox(parent) {
        setObjectName(name);
        setRange(0, maximum);
        setFixedWidth(kFieldWidth);
    }

protected:
    // Nothing is reported as Invalid, because a spin box refuses a keystroke that leads to that
    // state. Intermediate lets the text stand while it is being typed and makes Qt call fixup when
    // editing ends.
    QValidator::State validate(QString& text, int&) const override {
        const auto value = Convert_Integer(text.toStdString());
        return value && *value >= minimum() && *value <= maximum() ? QValidator::Acceptable
                                                                   : QValidator::Intermediate;
    }
    // Writes the corrected number back into the field: 40 typed as the line gap, whose maximum is
    // 31, turns into 31.
    void fixup(QString& text) const override { text = QString::number(Read(text)); }
    // Uses the same reading as fixup, so value() agrees with the number the field will show.
    int valueFromText(const QString& text) const override { return Read(text); }

private:
    int Read(const QString& text) const {
        const auto value = Convert_Integer(text.toStdString());
        return value ? std::clamp<int>(*value, minimum(), maximum()) : minimum();
    }
};

// Takes any of the constant name arrays, whatever their length, and keeps their order, since the
// list index is used as a code elsewhere.
QStringList Items(const auto& texts) {
    QStringList out;
    for (const char* t : texts) out << t;
    return out;
}

// Returns a copy that owns its units, so it can outlive the QString and travel with the submitted
// operation. The length is passed explicitly, so a zero unit does not end the text.
std::u16string Units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

// The field's text as typed. The document's plain text would also turn a
// no-break space into a space, which is another character in every set;
// only its paragraph and frame marks become line breaks here.
QString Typed_Text(const QTextEdit* field) {
    QString text = field->document()->toRawText();
    // One unit replaces one unit, so the length and any surrogate pairs stay as they were.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 ||
            u == 0xFDD1)
            c = u'\n';
    }
    return text;
}

// The number an item text names ("24", "4"); the caller has checked that
// the list has a selection.
int Item_Number(const QComboBox* list) {
    // The text is read because index and number differ: index 2 of the ISO 8859 list names part 4.
    return list->currentText().toInt();
}

// Tells the user itself, so callers just return on false. A list can be without a selection after
// FormShow met a snapshot code that has no item.
bool Has_Selection(const QComboBox* list) {
    if (list->currentIndex() >= 0) return true;
    prompts().Message(kApplicationTitle, kListIndexMessage);
    return false;
}

}  // namespace

// Qt::Window makes this a window of its own even though it has a parent. Both pages and the shared
// controls are built here, because FormShow and Send use their pointers without checking them.
TTextForm1::TTextForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName("TextForm1");
    setWindowTitle("Text Tool");

    auto* layout = new QHBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("PageControl1");
    // The order of these calls sets the tab indexes: internal font 0, font ROM 1.
    tabs_->addTab(Build_Page(Source::Internal), "Internal CGROM");
    tabs_->addTab(Build_Page(Source::FontRom), "Genitop CGROM");
    tabs_->setCurrentIndex(1);  // the font ROM page greets the user
    layout->addWidget(tabs_, 1);
    layout->addWidget(Build_Character_Control(), 0, Qt::AlignTop);

    Place_Below_Main(this, context_.main_window);  // FormCreate
}

// The number is the field's place in edits_ and must be unique: a second field with the same
// number would replace the first one's pointer. It is not checked against the array's size.
QLineEdit* TTextForm1::New_Value_Field(int number, const QString& text, QWidget* parent) {
    edits_[size_t(number)] = New_Edit_Field(number, text, parent, kFieldWidth);
    return edits_[size_t(number)];
}

QComboBox* TTextForm1::New_List(const QString& name, const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    // FormShow later sets the height, part, ROM, character set and width style lists from the
    // snapshot. The two enlargement lists are not touched there, so they keep the user's choice
    // from one show to the next.
    list->setCurrentIndex(0);
    return list;
}

QTextEdit* TTextForm1::New_Text_Field(int number, QWidget* parent) {
    auto* field = new QTextEdit(parent);
    field->setObjectName(QString("RichEdit%1").arg(number));
    field->setAccessibleName("Text");
    // Pasted text loses its formatting but may still bring line breaks, which Typed_Text turns
    // into plain newlines.
    field->setAcceptRichText(false);
    field->setContextMenuPolicy(Qt::NoContextMenu);  // our own menu opens on the press
    field->setTabChangesFocus(true);
    field->setFixedHeight(64);
    // Two filters are needed: key presses arrive at the text field itself, mouse presses at its
    // viewport. Both end in eventFilter.
    field->installEventFilter(this);
    field->viewport()->installEventFilter(this);

    auto* menu = new QMenu(this);
    menu->setObjectName(QString("PopupMenu%1").arg(number));
    // Field 1 belongs to the internal font page and field 2 to the font ROM page; the slots and
    // the page that gets the menu follow from this.
    const bool first = number == 1;
    const std::pair<const char*, void (TTextForm1::*)()> actions[] = {
        {"Copy", first ? &TTextForm1::Copy1Click : &TTextForm1::Copy2Click},
        {"Cut", first ? &TTextForm1::Cut1Click : &TTextForm1::Cut2Click},
        {"Paste", first ? &TTextForm1::Paste1Click : &TTextForm1::Paste2Click},
        {"Select All", first ? &TTextForm1::SelectAll1Click : &TTextForm1::SelectAll2Click},
    };
    for (const auto& [caption, slot] : actions) {
        QAction* action = menu->addAction(caption);
        // The caption without spaces plus the number: "Select All" for field 2 is named
        // "SelectAll2".
        action->setObjectName(QString(caption).remove(' ') + QString::number(number));
        connect(action, &QAction::triggered, this, slot);
    }
    page(first ? Source::Internal : Source::FontRom).menu = menu;
    return field;
}

// Fills one Page with the same kinds of fields for either source, so Send can treat both alike.
// The lists above them differ: the internal page sets part_, the other sets rom_, charset_ and
// width_style_.
QWidget* TTextForm1::Build_Page(Source source) {
    const bool internal = source == Source::Internal;
    auto* w = new QWidget;
    w->setObjectName(internal ? "TabSheet1" : "TabSheet2");
    auto* layout = new QVBoxLayout(w);
    Page& p = page(source);

    auto* lists = new QGridLayout;
    layout->addLayout(lists);
    if (internal) {
        part_ = New_List("ComboBox2", Items(text::kInternalParts), w);
        lists->addWidget(new QLabel("ISO/IEC 8859 (1/2/4/5)", w), 0, 0);
        lists->addWidget(part_, 0, 1);
    } else {
        rom_ = New_List("ComboBox5", Items(text::kFontRoms), w);
        QStringList sets;
        // Every set is added, the separator included, because the list index is passed on as the
        // item index of Charsets(). Leaving one out would shift the codes of those after it.
        for (const text::Charset& c : text::Charsets()) sets << c.item_text;
        charset_ = New_List("ComboBox6", sets, w);
        charset_->setCurrentIndex(4);  // "ASCII"
        width_style_ = New_List("ComboBox7", Items(text::kWidthStyles), w);
        lists->addWidget(new QLabel("Select Genitop CGROM", w), 0, 0);
        lists->addWidget(rom_, 0, 1);
        lists->addWidget(new QLabel("Select Character sets", w), 1, 0);
        lists->addWidget(charset_, 1, 1);
        lists->addWidget(new QLabel("Character width style setting", w), 2, 0);
        lists->addWidget(width_style_, 2, 1);
    }
    lists->setColumnStretch(2, 1);

    auto* corner = new QGroupBox("Active Window Upper-Left Corner X/Y Coordination", w);
    auto* corner_row = new QHBoxLayout(corner);
    corner_row->addWidget(new QLabel("X:", corner));
    // The numbers differ between the pages, as both pages' fields share edits_.
    p.x = New_Value_Field(internal ? 10 : 7, "0", corner);
    corner_row->addWidget(p.x);
    corner_row->addSpacing(12);
    corner_row->addWidget(new QLabel("Y:", corner));
    p.y = New_Value_Field(internal ? 11 : 14, "0", corner);
    corner_row->addWidget(p.y);
    corner_row->addStretch();
    layout->addWidget(corner);

    auto* size = new QGridLayout;
    layout->addLayout(size);
    // The sizes given here are start values; FormShow overwrites them from the snapshot.
    p.width = New_Value_Field(internal ? 8 : 15, "320", w);
    p.height = New_Value_Field(internal ? 9 : 16, "240", w);
    size->addWidget(new QLabel("Active Window Width", w), 0, 0);
    size->addWidget(p.width, 0, 1);
    size->addWidget(new QLabel("Active Window Height", w), 1, 0);
    size->addWidget(p.height, 1, 1);
    size->setColumnStretch(2, 1);

    auto* text_row = new QHBoxLayout;
    layout->addLayout(text_row);
    p.text = New_Text_Field(internal ? 1 : 2, w);
    text_row->addWidget(p.text, 1);
    auto* send = new QPushButton("Send", w);
    send->setObjectName(internal ? "Button1" : "Button3");
    Mark_Sending(send);
    connect(send, &QPushButton::clicked, this,
            internal ? &TTextForm1::Button1Click : &TTextForm1::Button3Click);
    text_row->addWidget(send, 0, Qt::AlignBottom);

    layout->addWidget(new QLabel("C code:", w));
    p.memo = New_Code_Listing(w, internal ? "Memo2" : "Memo1");
    p.memo->setMinimumSize(440, 150);
    layout->addWidget(p.memo, 1);
    return w;
}

// Builds the settings once for both pages, so a change made while one page is open also applies to
// a send from the other.
QWidget* TTextForm1::Build_Character_Control() {
    auto* box = new QGroupBox("Character Control", this);
    box->setObjectName("GroupBox1");
    auto* grid = new QGridLayout(box);
    int row = 0;
    // Places a labelled line and moves on to the next row. Widgets put into the grid directly
    // below have to advance the row themselves, or the next line would land on top of them.
    auto add = [&](const char* label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, box), row, 0);
        grid->addWidget(field, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    // The number serves both the field and its button: edits_[1] is read as the foreground and
    // edits_[2] as the background.
    const std::pair<int, const char*> colours[] = {{1, "Palette Tool (Foreground Color)"},
                                                   {2, "Palette Tool (Background Color)"}};
    for (const auto& [n, hint] : colours) {
        // The field before its Palette Tool button, so Tab reaches it first.
        QLineEdit* field = New_Value_Field(n, "0x00", box);
        auto* button = new QPushButton(box);
        button->setObjectName(QString("BitBtn%1").arg(n));
        button->setIcon(Palette_Icon());
        button->setToolTip(hint);
        button->setFixedSize(26, 24);
        connect(button, &QPushButton::clicked, this,
                n == 1 ? &TTextForm1::BitBtn1Click : &TTextForm1::BitBtn2Click);
        add(n == 1 ? "Foreground Color" : "Background Color", field, button);
        // Replaces the narrower width that New_Value_Field has just set.
        field->setFixedWidth(80);
    }
    auto* hint = new QLabel(kRedColourHint, box);
    Set_Text_Colour(hint, QColor(0x808080));
    // The hint is wider than the fields: the room it needs goes to an empty
    // last column, so the fields keep their places.
    grid->addWidget(hint, row++, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    height_ = New_List("ComboBox1", Items(text::kHeights), box);
    add("Character Height Size", height_);
    alignment_ = new QCheckBox("Alignment", box);
    alignment_->setObjectName("CheckBox1");
    grid->addWidget(alignment_, row++, 0, 1, 3);
    chroma_key_ = new QCheckBox("Chroma keying", box);
    chroma_key_->setObjectName("CheckBox2");
    grid->addWidget(chroma_key_, row++, 0, 1, 3);
    width_enlargement_ = New_List("ComboBox3", Items(text::kEnlargements), box);
    add("Character Width Enlargement", width_enlargement_);
    height_enlargement_ = New_List("ComboBox4", Items(text::kEnlargements), box);
    add("Character Height Enlargement", height_enlargement_);
    line_gap_ = new SpinEdit("CSpinEdit1", text::kMaxLineGap, box);
    add("Character Line gap", line_gap_);
    spacing_ = new SpinEdit("CSpinEdit2", text::kMaxSpacing, box);
    add("Character to Character Space", spacing_);
    // Typed characters pass the hex key filter; the range is the spin's own.
    for (QSpinBox* spin : {line_gap_, spacing_})
        Bind_Value_Field(spin->findChild<QLineEdit*>(), KeyFilter::Hex, ExitRule::None);
    grid->setRowStretch(row, 1);
    return box;
}

// A show requested by the program reloads the fields from the snapshot, so window values typed but
// not sent are replaced.
void TTextForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // a restore from the task bar is no new show
    FormShow();
}

// The typed texts, check boxes, enlargements, line gap and spacing are not loaded here and stay as
// the user left them.
void TTextForm1::FormShow() {
    const ControllerSnapshot& s = context_.snapshot;
    // A code with no item leaves its list without a selection.
    auto select = [](QComboBox* list, int index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    select(height_, s.character_height_code);
    // This code is used as the list index, not as the part number: 2 selects the third item, "4".
    select(part_, s.cgrom_charset_code);
    select(rom_, s.gt_rom_code);
    // Set codes skip a range after the separator: code 17 selects item 9. Code 31 would be item
    // 23, past the end, and leaves no selection.
    select(charset_, text::Item_For_Code(s.gt_charset_code));
    select(width_style_, s.gt_width_code);
    // Both pages get the same active window, shown as unsigned numbers like those in the listing.
    for (const Page& p : pages_) {
        p.x->setText(QString::number(uint32_t(s.active_window_x)));
        p.y->setText(QString::number(uint32_t(s.active_window_y)));
        p.width->setText(QString::number(uint32_t(s.active_window_width)));
        p.height->setText(QString::number(uint32_t(s.active_window_height)));
    }
    // The canvas depth is handed over with each colour, because the text shown for it depends on
    // the depth.
    edits_[1]->setText(
        QString::fromStdString(Show_Colour(uint32_t(s.foreground_colour), s.canvas_depth_code)));
    edits_[2]->setText(
        QString::fromStdString(Show_Colour(uint32_t(s.background_colour), s.canvas_depth_code)));
}

void TTextForm1::Button1Click() {
    Send(Source::Internal);
}
void TTextForm1::Button3Click() {
    Send(Source::FontRom);
}

// All values are read before anything is submitted, so a field that cannot be used ends the send
// with nothing written. The colours may already be in the snapshot by then.
void TTextForm1::Send(Source source) {
    const bool internal = source == Source::Internal;
    Page& p = page(source);
    text::TextValues v;
    // This array and the next are walked together, so their order must match: x, y, width, height.
    // The first field without a value ends the send.
    int32_t* window[] = {&v.x, &v.y, &v.width, &v.height};
    QLineEdit* fields[] = {p.x, p.y, p.width, p.height};
    for (int i = 0; i < 4; ++i) {
        const auto value = Read_Field(fields[i]);
        if (!value) return;
        *window[i] = *value;
    }
    if (!Has_Selection(height_)) return;
    v.character_height = Item_Number(height_);
    if (internal && !Has_Selection(part_)) return;
    // 0 names no ISO 8859 part; the internal flag in SendInput tells the two sources apart.
    const int part = internal ? Item_Number(part_) : 0;

    const auto foreground = Read_Field(edits_[1]);
    if (!foreground) return;
    // Stored before the background is read, so a background that cannot be read still leaves the
    // new foreground in the snapshot.
    context_.Keep_In_Snapshot(
        [c = *foreground](ControllerSnapshot& s) { s.foreground_colour = c; });
    const auto background = Read_Field(edits_[2]);
    if (!background) return;
    // Both kept even if a later step fails.
    context_.Keep_In_Snapshot(
        [c = *background](ControllerSnapshot& s) { s.background_colour = c; });
    v.foreground = *foreground;
    v.background = *background;
    // The typed form is kept beside the number, because the listing repeats what the user wrote,
    // such as "0x00".
    v.foreground_text = edits_[1]->text().toStdString();
    v.background_text = edits_[2]->text().toStdString();

    v.alignment = alignment_->isChecked();
    v.chroma_key = chroma_key_->isChecked();
    // The second list is not tested when the first has no selection, so the user gets one message,
    // not two.
    if (!Has_Selection(width_enlargement_) || !Has_Selection(height_enlargement_)) return;
    v.width_enlargement = Item_Number(width_enlargement_);
    v.height_enlargement = Item_Number(height_enlargement_);
    v.line_gap = line_gap_->value();
    v.spacing = spacing_->value();
    // These three may be -1, and no message appears here as it does for the other lists. A missing
    // selection goes into the block as 0xFF, and a missing character set is reported in Show_Sent.
    const text::FontRomChoice choice =
        internal ? text::FontRomChoice{}
                 : text::FontRomChoice{rom_->currentIndex(), charset_->currentIndex(),
                                       width_style_->currentIndex()};

    // The lists of both pages are included whichever page sends, so the record has the state of
    // the whole window.
    std::vector<const QWidget*> values = {
        height_,      part_,      width_enlargement_, height_enlargement_, rom_,    charset_,
        width_style_, alignment_, chroma_key_,        line_gap_,           spacing_};
    values.insert(values.end(), edits_.begin(), edits_.end());
    values.insert(values.end(), {p.x, p.y, p.width, p.height, p.text});
    // Taken now rather than on completion, when the user may already have changed the fields.
    std::vector<std::string> replay = Control_Lines(this, values);
    // sender() is meaningful only while the button's slot is running, so it has to be read before
    // the operation is submitted. Without a sending widget the click line is left out.
    if (const auto* button = qobject_cast<const QWidget*>(sender()))
        replay.push_back(Click_Line(this, button));
    // Shared by the two functions below: the first fills it and the second reads it, both possibly
    // after this method has returned.
    auto sent = std::make_shared<text::SendResult>();
    // The first function touches no widget: its input holds copies, the text included. The second
    // one updates the window, and takes the outcome from the shared result because that also has
    // the bytes and the encoding state, which it needs besides the operation.
    context_.Submit_Operation(
        this,
        [sent, input = text::SendInput{internal, v, part, choice, Units(Typed_Text(p.text))}](
            OperationBus bus) {
            *sent = text::Send(bus, input);
            return sent->operation;
        },
        [this, sent, replay = std::move(replay), title = Text_Title(p.text->toPlainText()),
         memo = p.memo, internal, choice](const OperationResult&) {
            Show_Sent(*sent, replay, title, memo, internal, choice);
        });
}

// Recording comes first, so a send whose text could not be encoded, or was empty, is in the record
// too. The later steps leave early in those cases and keep the old listing.
void TTextForm1::Show_Sent(const text::SendResult& sent, const std::vector<std::string>& replay,
                           const std::string& title, QPlainTextEdit* memo, bool internal,
                           const text::FontRomChoice& choice) {
    Record_Operation(context_.record, this, replay, sent.operation,
                     {.what = title,
                      .data = RecordData::Text,
                      .bytes = sent.bytes,
                      .text_unit = sent.unit_bytes});
    if (sent.not_encoded) {
        // The separator and an empty list name no set; a set the platform
        // cannot convert would otherwise go out as wrong bytes.
        const bool no_set =
            !internal && (choice.charset_item < 0 || choice.charset_item == text::kSeparatorItem);
        // The internal page has no separator and Send demands a selected part, so there the
        // message is about the missing converter.
        prompts().Message(text::kNoCharsetCaption,
                          no_set ? text::kNoCharsetMessage : text::kNoConverterMessage);
        return;
    }
    if (!sent.text_sent) return;  // an empty text: the old listing stays

    // The memo was chosen when Send was pressed, so the listing lands on the right page even if
    // the user has switched tabs since.
    memo->clear();
    for (const std::string& line : sent.operation.listing)
        memo->appendPlainText(QString::fromStdString(line));
}

// Without a colour dialog in the context the button does nothing. The canvas depth is read at the
// press, so a change since the window was shown counts.
void TTextForm1::BitBtn1Click() {
    if (context_.colour_dialog)
        Palette_Tool(edits_[1], *context_.colour_dialog, context_.snapshot.canvas_depth_code);
}

void TTextForm1::BitBtn2Click() {
    if (context_.colour_dialog)
        Palette_Tool(edits_[2], *context_.colour_dialog, context_.snapshot.canvas_depth_code);
}

// Slots ending in 1 act on pages_[0], those ending in 2 on pages_[1]. This must agree with the
// numbers given to New_Text_Field, or a menu would edit the other page's text.
void TTextForm1::Copy1Click() {
    pages_[0].text->copy();
}
void TTextForm1::Cut1Click() {
    pages_[0].text->cut();
}
void TTextForm1::Paste1Click() {
    pages_[0].text->paste();
}
void TTextForm1::SelectAll1Click() {
    pages_[0].text->selectAll();
}
// The font ROM page's set of the same four actions; with nothing selected, copy and cut leave the
// clipboard alone.
void TTextForm1::Copy2Click() {
    pages_[1].text->copy();
}
void TTextForm1::Cut2Click() {
    pages_[1].text->cut();
}
void TTextForm1::Paste2Click() {
    pages_[1].text->paste();
}
void TTextForm1::SelectAll2Click() {
    pages_[1].text->selectAll();
}

// Returning true consumes the event, so the field does not see it; whatever is not handled here
// goes on to the base class.
bool TTextForm1::eventFilter(QObject* watched, QEvent* event) {
    for (const Page& p : pages_) {
        // The filters are installed before Build_Page stores the field, so events can arrive while
        // this pointer is still null.
        if (!p.text) continue;
        // The text is one paragraph: Enter writes no line break.
        if (watched == p.text && event->type() == QEvent::KeyPress) {
            // The main Enter key and the one on the keypad have different codes, so both are
            // tested. Modifiers are not looked at, so Shift+Enter is swallowed too.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
        // RichEdit1MouseDown / RichEdit2MouseDown: the right button opens
        // the field's menu at the pointer.
        if (watched == p.text->viewport() && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                // popup takes screen coordinates and returns at once. As the press is consumed,
                // the field keeps its cursor and selection, which Copy and Cut then work on.
                p.menu->popup(mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq
