/*
 * Builds the DMA window, fills its fields from a picture map if one is opened, and runs the copy
 * they describe. Choosing a picture only sets fields; nothing is submitted until Run, which reads
 * them afresh. The numbered edits in edits_ are the shared state: the constructor creates them,
 * Choose_Picture writes them and Button3Click reads them by the same numbers.
 */
#include "tools/dma_form.h"

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <QFile>

#include <utility>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "link/bridge_link.h"
#include "fields/code_listing.h"
#include "ui/prompts.h"
#include "files/input_file.h"
#include "fields/value_field.h"
#include "tools/dma_block.h"
#include "tools/dma_operation.h"
#include "record/record_capture.h"
#include "files/name_bytes.h"

namespace zq {

namespace {
constexpr int kFieldWidth = 80;
}

TDMAForm1::TDMAForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName("DMAForm1");
    setWindowTitle("DMA Tool");
    auto* layout = new QVBoxLayout(this);

    chip_select_ = new QComboBox(this);
    chip_select_->setObjectName("ComboBox1");
    chip_select_->setAccessibleName("Flash chip select");
    chip_select_->addItems({"Flash On CS0", "Flash On CS1"});
    // Set before any signal is connected; it matches the default index in DmaValues.
    chip_select_->setCurrentIndex(1);
    auto* top = new QHBoxLayout;
    top->addWidget(chip_select_);
    top->addStretch();
    auto* from_map = new QPushButton("From Picture Map...", this);
    from_map->setObjectName("PictureMapButton");
    connect(from_map, &QPushButton::clicked, this, &TDMAForm1::PictureMapClick);
    top->addWidget(from_map);
    map_pictures_ = new QComboBox(this);
    map_pictures_->setObjectName("PictureMapBox");
    map_pictures_->setAccessibleName("Picture from map");
    map_pictures_->setMinimumContentsLength(16);
    map_pictures_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Stays disabled until PictureMapClick has loaded a map, as there is nothing to choose before.
    map_pictures_->setEnabled(false);
    connect(map_pictures_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Notes which index this signal has already filled, so that the activated signal following
        // it does not fill the fields, or show a depth warning, a second time. The timer clears
        // the note once control is back in the event loop; otherwise an index set by the program
        // would make a later choice of that same picture look already handled.
        changed_to_ = index;
        Choose_Picture(index);
        // A person's choice sends both signals at once; a change made by
        // the program sends only this one.
        QTimer::singleShot(0, this, [this] { changed_to_ = -1; });
    });
    // Choosing the picture already chosen refills the fields edited since;
    // a new choice has been filled by the change just before.
    connect(map_pictures_, &QComboBox::activated, this, [this](int index) {
        // Going from picture 0 to 2, the change signal stores 2, the exchange returns 2 and
        // nothing more is done. Choosing 2 again sends no change signal, so the exchange returns
        // -1 and the fields are filled again.
        if (std::exchange(changed_to_, -1) != index) Choose_Picture(index);
    });
    auto* map_label = new QLabel("Picture:", this);
    map_label->setBuddy(map_pictures_);
    top->addWidget(map_label);
    top->addWidget(map_pictures_);
    layout->addLayout(top);

    auto* pages = new QTabWidget(this);
    pages->setObjectName("PageControl1");
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    pages->addTab(page, "DMA Function");
    layout->addWidget(pages, 0);
    auto* page_layout = new QHBoxLayout(page);

    auto* destination = new QGroupBox("Destination (Memory)", page);
    auto* d = new QGridLayout(destination);
    d->addWidget(new QLabel("Destination Upper-Left corner coordination", destination), 0, 0, 1, 4);
    d->addWidget(new QLabel("X:", destination), 1, 0);
    // The number is both the edit's slot in edits_ and part of its object name, so it must agree
    // with the numbers used in Button3Click and Choose_Picture.
    d->addWidget(New_Value_Field(5, "0"), 1, 1);
    d->addWidget(new QLabel("Y:", destination), 1, 2);
    d->addWidget(New_Value_Field(6, "0"), 1, 3);
    d->addWidget(new QLabel("Destination Block Width", destination), 2, 0, 1, 4);
    d->addWidget(new QLabel("W:", destination), 3, 0);
    d->addWidget(New_Value_Field(7, "1024"), 3, 1);
    d->addWidget(new QLabel("Destination Block Height", destination), 4, 0, 1, 4);
    d->addWidget(new QLabel("H:", destination), 5, 0);
    d->addWidget(New_Value_Field(8, "768"), 5, 1);
    d->setColumnStretch(4, 1);
    page_layout->addWidget(destination);

    auto* source = new QGroupBox("Source (SPI Flash)", page);
    auto* s = new QGridLayout(source);
    s->addWidget(new QLabel("Source Start Address", source), 0, 0);
    s->addWidget(New_Value_Field(3, "0"), 1, 0);
    s->addWidget(new QLabel("Source Width", source), 2, 0);
    s->addWidget(New_Value_Field(4, "1024"), 3, 0);
    wide_ = new QCheckBox("ROM Size > 128Mb", source);
    wide_->setObjectName("CheckBox1");
    s->addWidget(wide_, 4, 0);
    s->setRowStretch(5, 1);
    page_layout->addWidget(source, 0, Qt::AlignTop);

    auto* run = new QPushButton("Run", page);
    // Button3Click finds the button by this name to record the click, so the two must change
    // together.
    run->setObjectName("Button3");
    Mark_Sending(run);
    connect(run, &QPushButton::clicked, this, &TDMAForm1::Button3Click);
    page_layout->addWidget(run, 0, Qt::AlignBottom);
    page_layout->addStretch();  // a wider window leaves the groups and Run together

    layout->addWidget(new QLabel("C code:", this));
    memo_ = New_Code_Listing(this);
    // Opens 60 high; a taller window makes the listing taller.
    memo_->setMinimumHeight(60);
    // Ignored drops the listing's own height hint, so only the minimum above holds it open and the
    // stretch of 1 below gives it the spare height.
    memo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    layout->addWidget(memo_, 1);

    // Tab follows the reading order: destination, then source, then Run.
    setTabOrder(edits_[5], edits_[6]);
    setTabOrder(edits_[6], edits_[7]);
    setTabOrder(edits_[7], edits_[8]);
    setTabOrder(edits_[8], edits_[3]);
    setTabOrder(edits_[3], edits_[4]);
    setTabOrder(edits_[4], wide_);
    setTabOrder(wide_, run);

    Place_Below_Main(this, context_.main_window);  // FormCreate
}

// Creates a decimal field and files it in edits_ under its number, which must be a valid index
// there. The edit starts as a child of the window and moves to the group box when the caller adds
// it to that box's grid.
QLineEdit* TDMAForm1::New_Value_Field(int number, const char* text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QString("Edit%1").arg(number));
    edit->setFixedWidth(kFieldWidth);
    Bind_Value_Field(edit, KeyFilter::Decimal, ExitRule::BlankReset);
    edits_[size_t(number)] = edit;
    return edit;
}

// Reads the fields, then submits one DMA run. A field that gives no value ends the click before
// anything is submitted or recorded.
void TDMAForm1::Button3Click() {
    dma::DmaValues v;
    int32_t* targets[] = {&v.x, &v.y, &v.width, &v.height, &v.source_address, &v.source_width};
    // Runs parallel to targets: position 4, for instance, pairs Edit3 with source_address.
    // Changing one list means changing the other.
    const int order[] = {5, 6, 7, 8, 3, 4};
    for (size_t i = 0; i < 6; ++i) {
        const auto value = Read_Field(edits_[size_t(order[i])]);
        if (!value) return;
        *targets[i] = *value;
    }
    v.chip_select_index = chip_select_->currentIndex();
    v.wide_addresses = wide_->isChecked();

    // The replay lines are taken now, before the run is submitted, so they show the values this
    // run was given even if the fields are edited before it finishes. The click goes last, after
    // the settings it acts on.
    std::vector<const QWidget*> values = {chip_select_, wide_};
    values.insert(values.end(), edits_.begin(), edits_.end());
    std::vector<std::string> replay = Control_Lines(this, values);
    replay.push_back(Click_Line(this, findChild<QWidget*>("Button3")));
    // Shared by both callbacks, since the first sets it and the second reads it after this
    // function's locals may be gone.
    auto connected = std::make_shared<bool>(false);
    context_.Submit_Operation(
        this,
        [v, connected](OperationBus bus) {
            *connected = bus.link.bridge_connected != 0;
            return dma::Run(bus, v);
        },
        [this, connected, replay = std::move(replay)](const OperationResult& result) {
            if (!*connected) return;  // the block was laid; nothing went out
            Record_Operation(context_.record, this, replay, result);
            // Reached only when the bridge was connected, so a run without it leaves the previous
            // listing in place.
            memo_->clear();
            for (const std::string& line : result.listing)
                memo_->appendPlainText(QString::fromStdString(line));
        });
}

// Loads a picture map into the list. A cancelled dialog, an unreadable file or one that does not
// parse returns early, with the earlier list and entries untouched.
void TDMAForm1::PictureMapClick() {
    const auto choice = prompts().Open_File(this, "Open", "Picture Map (*.csv);;All (*)");
    if (!choice) return;
    const Result<std::string> text = Read_Input(Path_Bytes(choice->path), pack::kLargestMapBytes);
    if (!text) {
        prompts().Message("Warning!!",
                          QString("Cannot read %1: %2.")
                              .arg(choice->path, QString::fromStdString(text.reason())));
        return;
    }
    Result<std::vector<pack::Entry>> map = pack::Parse_Map(*text);
    if (!map) {
        prompts().Message("Warning!!", QString("%1: %2.").arg(
                                           choice->path, QString::fromStdString(map.reason())));
        return;
    }
    // Clearing a filled list signals index -1, which Choose_Picture ignores. The new entries must
    // be in place before the loop, because adding the first item to an empty list makes it current
    // and so calls Choose_Picture(0) at once.
    map_pictures_->clear();
    map_entries_ = std::move(*map);
    for (const pack::Entry& e : map_entries_) {
        map_pictures_->addItem(QString::fromStdString(e.name));
        // The address fields take decimal digits; the map writes hex.
        map_pictures_->setItemData(map_pictures_->count() - 1,
                                   QString("At %1 (0x%2), %3 bpp")
                                       .arg(e.address)
                                       .arg(e.address, 0, 16)
                                       .arg(e.bits_per_pixel),
                                   Qt::ToolTipRole);
    }
    map_pictures_->setEnabled(true);
}

// Fills the fields from one map entry. The list's index is used directly as the index into
// map_entries_, so the two must keep the same order.
void TDMAForm1::Choose_Picture(int index) {
    if (index < 0 || size_t(index) >= map_entries_.size()) return;
    const pack::Entry& e = map_entries_[size_t(index)];
    // Copied at another depth than it was packed at, the picture comes out
    // as stripes: refuse it and leave the fields as they are.
    if (const Result<> fits = pack::Depth_Fits(e, context_.snapshot.canvas_depth_code); !fits) {
        prompts().Message("Warning!!", QString::fromStdString(fits.reason()));
        return;
    }
    // The picture's width serves as both source width and block width, so whole rows are copied.
    // The destination X and Y are left as the user set them.
    edits_[3]->setText(QString::number(e.address));
    edits_[4]->setText(QString::number(e.width));
    edits_[7]->setText(QString::number(e.width));
    edits_[8]->setText(QString::number(e.height));
    // Set on each accepted choice, so it replaces a tick made by hand and also clears one left by
    // the picture before.
    wide_->setChecked(pack::Needs_32Bit(e.address, e.length));
}

}  // namespace zq
