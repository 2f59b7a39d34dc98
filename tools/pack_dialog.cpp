/*
 * Collects picture paths in a list and packs them, in list order, into a flash image with a header
 * and a map beside it. The list widget holds the state: each row shows a file name and carries the
 * full path, and pictures() reads the rows back when a build starts. BuildClick checks the list
 * and alignment, asks for the image's name, derives the other two names from it, and hands them
 * all to Build. After success it emits Built and closes the dialog; after a refusal the dialog
 * stays open with its list.
 */
#include "tools/pack_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/prompts.h"
#include "base/number_text.h"
#include "fields/accessible_names.h"
#include "tools/pack_pictures.h"
#include "files/name_bytes.h"

namespace zq {

namespace {

// Auto-default is off so that Enter in the alignment field presses none of these buttons.
QPushButton* Add_Button(QWidget* parent, QLayout* layout, const char* name, const char* text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// Beside the image, with the image's name: pictures.bin, pictures.h, pictures.csv.
QString Beside(const QString& image, const char* suffix) {
    // completeBaseName cuts only the last suffix: a.b.bin gives a.b.h, not a.h.
    const QFileInfo info(image);
    return info.dir().filePath(info.completeBaseName() + suffix);
}

}  // namespace

TPackDialog::TPackDialog(QWidget* parent, int depth_code, uint32_t start)
    : QDialog(parent), start_(start) {
    // Lets eventFilter below see the parent being hidden.
    if (parent) parent->installEventFilter(this);
    setObjectName("PackDialog");
    setWindowTitle("Build From Pictures");
    auto* layout = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName("PictureList");
    list_->setAccessibleName("Pictures");
    list_->setMinimumSize(320, 160);
    middle->addWidget(list_);
    auto* side = new QVBoxLayout;
    connect(Add_Button(this, side, "AddButton", "Add..."), &QPushButton::clicked, this,
            &TPackDialog::AddClick);
    connect(Add_Button(this, side, "RemoveButton", "Remove"), &QPushButton::clicked, this,
            &TPackDialog::RemoveClick);
    connect(Add_Button(this, side, "UpButton", "Up"), &QPushButton::clicked, this,
            &TPackDialog::UpClick);
    connect(Add_Button(this, side, "DownButton", "Down"), &QPushButton::clicked, this,
            &TPackDialog::DownClick);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle);

    auto* form = new QFormLayout;
    depth_ = new QComboBox(this);
    depth_->setObjectName("DepthBox");
    depth_->addItems({"8 bpp", "16 bpp", "24 bpp"});
    // A depth code outside 0 to 2 falls back to 1, the 16 bpp entry.
    depth_->setCurrentIndex(depth_code >= 0 && depth_code <= 2 ? depth_code : 1);
    form->addRow("Depth", depth_);
    alignment_ = new QLineEdit("4", this);
    alignment_->setObjectName("AlignEdit");
    alignment_->setToolTip(
        "Each picture starts at a multiple of this; 4096 gives each its own sector.");
    form->addRow("Alignment (Bytes)", alignment_);
    start_label_ = new QLabel(this);
    start_label_->setObjectName("StartLabel");
    form->addRow(start_label_);
    Set_Start(start);
    layout->addLayout(form);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    connect(Add_Button(this, bottom, "BuildButton", "Build..."), &QPushButton::clicked, this,
            &TPackDialog::BuildClick);
    connect(Add_Button(this, bottom, "CloseButton", "Close"), &QPushButton::clicked, this,
            &QDialog::reject);
    layout->addLayout(bottom);
    Name_Controls(this);
}

// Keeps the number the build uses and the label the user reads in step: 4096 shows as 4096
// (0x1000). It needs the label to exist, so the constructor calls it only after making it.
void TPackDialog::Set_Start(uint32_t start) {
    start_ = start;
    start_label_->setText(QString("Start Address: %1 (0x%2)").arg(start).arg(start, 0, 16));
}

QStringList TPackDialog::pictures() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->data(Qt::UserRole).toString();
    return out;
}

void TPackDialog::AddClick() {
    const QStringList chosen =
        prompts().Open_Files(this, "Add Pictures", "Pictures (*.png *.bmp *.jpg *.jpeg);;All (*)");
    // The name is what tells pictures apart; the whole path is in the hint.
    for (const QString& path : chosen) {
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), list_);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    // Selects the last picture added, so Remove, Up and Down act on it next. An empty choice
    // leaves the selection alone.
    if (!chosen.isEmpty()) list_->setCurrentRow(list_->count() - 1);
}

void TPackDialog::RemoveClick() {
    // takeItem hands over ownership, so the item is deleted here. With no current row it returns
    // null, and deleting null does nothing.
    delete list_->takeItem(list_->currentRow());
}
void TPackDialog::UpClick() {
    Move_Current(-1);
}
void TPackDialog::DownClick() {
    Move_Current(1);
}

void TPackDialog::Move_Current(int by) {
    const int row = list_->currentRow();
    if (row < 0 || row + by < 0 || row + by >= list_->count()) return;
    // The item is out of the list before it goes back in, so row + by is its final place in both
    // directions. In A, B, C, moving B down leaves A, C and inserts at 2, giving A, C, B.
    list_->insertItem(row + by, list_->takeItem(row));
    // Selects the moved picture again so that repeated clicks carry the same one on.
    list_->setCurrentRow(row + by);
}

void TPackDialog::BuildClick() {
    if (list_->count() == 0) {
        prompts().Message("Warning!!", "Add the pictures to pack first.");
        return;
    }
    const auto alignment = Parse_Number(alignment_->text().trimmed().toStdString());
    if (!alignment || *alignment == 0) {
        prompts().Message("Warning!!", "The alignment must be a number of bytes, 1 or more.");
        return;
    }
    const auto choice = prompts().Save_File(this, "Save Flash Image", "Binary File (*.bin)", "bin");
    if (!choice) return;

    const auto name = [](const QString& q) { return Path_Bytes(q); };
    std::vector<std::string> paths;
    std::vector<NamedFile> inputs;
    for (const QString& p : pictures()) {
        paths.push_back(name(p));
        inputs.push_back({"the picture", paths.back()});
    }
    pack::Options options;
    // Index 0 gives 8, 1 gives 16 and 2 gives 24, so the order of the box's entries matters.
    options.bits_per_pixel = 8 * (depth_->currentIndex() + 1);
    options.alignment = *alignment;
    options.start = start_;
    // Build takes these by position: image, header, map.
    const std::vector<NamedFile> outputs{{"the image", name(choice->path)},
                                         {"the header", name(Beside(choice->path, ".h"))},
                                         {"the map", name(Beside(choice->path, ".csv"))}};
    if (const Result<> built = Build(paths, options, inputs, outputs); !built) {
        QString text = QString::fromStdString(built.reason()) + ".";
        // The full stop added above means the text has a first character even if the reason is
        // empty.
        text[0] = text[0].toUpper();
        prompts().Message("Warning!!", text);
        return;
    }
    // The header and the map are named after the image: say where they went.
    const QFileInfo image(choice->path);
    prompts().Message("Build From Pictures",
                      QString("%1 packed into %2.\nBeside it in %3: the header %4 and the "
                              "map %5.")
                          .arg(paths.size() == 1 ? QString("1 picture")
                                                 : QString("%1 pictures").arg(paths.size()))
                          .arg(image.fileName(), QDir::toNativeSeparators(image.absolutePath()),
                               QFileInfo(Beside(choice->path, ".h")).fileName(),
                               QFileInfo(Beside(choice->path, ".csv")).fileName()));
    emit Built(choice->path);
    accept();
}

Result<> TPackDialog::Build(const std::vector<std::string>& paths, const pack::Options& options,
                            const std::vector<NamedFile>& inputs,
                            const std::vector<NamedFile>& outputs) {
    // Every name is judged before a picture is read: an image saved as
    // pictures.h would otherwise be replaced by its own header.
    if (const Result<> files = Check_Outputs(outputs, inputs); !files)
        return Failure{files.reason() + "; nothing written"};
    // Packs in memory first, so a picture that can't be packed stops the build before an output is
    // touched.
    const Result<pack::Packed> packed = pack::Pack_Files(paths, options, 0x000000);
    if (!packed) return Failure{packed.reason() + "; nothing written"};
    return pack::Write_Pack(*packed, outputs[0].path, outputs[1].path, outputs[2].path);
}

// A spontaneous hide comes from the window system, as when the flash window is minimised, and
// leaves this dialog open. The event is only watched and still reaches the flash window.
bool TPackDialog::eventFilter(QObject* watched, QEvent* event) {
    // The dialog belongs to its flash window: when that closes (the board
    // left, or the user closed it), a build could only load into a hidden
    // window, so the dialog closes too.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq
