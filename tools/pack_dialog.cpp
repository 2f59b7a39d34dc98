#include "tools/pack_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/prompts.h"
#include "sim/options.h"
#include "tools/pack_pictures.h"

namespace zq {

namespace {

QPushButton* Add_Button(QWidget* parent, QLayout* layout, const char* name, const char* text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// Beside the image, with the image's name: pictures.bin, pictures.h, pictures.csv.
QString Beside(const QString& image, const char* suffix) {
    const QFileInfo info(image);
    return info.dir().filePath(info.completeBaseName() + suffix);
}

}  // namespace

TPackDialog::TPackDialog(QWidget* parent, int depth_code, uint32_t start)
    : QDialog(parent), start_(start) {
    setObjectName("PackDialog");
    setWindowTitle("Build From Pictures");
    auto* layout = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName("PictureList");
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
    depth_->setCurrentIndex(depth_code >= 0 && depth_code <= 2 ? depth_code : 1);
    form->addRow("Depth", depth_);
    alignment_ = new QLineEdit("4", this);
    alignment_->setObjectName("AlignEdit");
    alignment_->setToolTip("Each picture starts at a multiple of this; 4096 gives each its own sector.");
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
}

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
    const auto choice = prompts().Open_File(
        this, "Add Picture", "Pictures (*.png *.bmp *.jpg *.jpeg);;All (*)");
    if (!choice) return;
    // The name is what tells pictures apart; the whole path is in the hint.
    auto* item = new QListWidgetItem(QFileInfo(choice->path).fileName(), list_);
    item->setData(Qt::UserRole, choice->path);
    item->setToolTip(choice->path);
    list_->setCurrentRow(list_->count() - 1);
}

void TPackDialog::RemoveClick() { delete list_->takeItem(list_->currentRow()); }
void TPackDialog::UpClick() { Move_Current(-1); }
void TPackDialog::DownClick() { Move_Current(1); }

void TPackDialog::Move_Current(int by) {
    const int row = list_->currentRow();
    if (row < 0 || row + by < 0 || row + by >= list_->count()) return;
    list_->insertItem(row + by, list_->takeItem(row));
    list_->setCurrentRow(row + by);
}

void TPackDialog::BuildClick() {
    if (list_->count() == 0) {
        prompts().Message("Warning!!", "Add the pictures to pack first.");
        return;
    }
    const auto alignment = sim::Parse_Number(alignment_->text().trimmed().toStdString());
    if (!alignment || *alignment == 0) {
        prompts().Message("Warning!!", "The alignment must be a number of bytes, 1 or more.");
        return;
    }
    const auto choice = prompts().Save_File(this, "Save Flash Image", "Binary File (*.bin)", "bin");
    if (!choice) return;

    std::vector<std::string> paths;
    for (const QString& p : pictures()) paths.push_back(QFile::encodeName(p).toStdString());
    pack::Options options;
    options.bits_per_pixel = 8 * (depth_->currentIndex() + 1);
    options.alignment = *alignment;
    options.start = start_;
    const pack::Packed packed = pack::Pack_Files(paths, options, 0x000000);
    const auto name = [](const QString& q) { return QFile::encodeName(q).toStdString(); };
    const std::string problem = !packed.layout ? packed.error + "; nothing written" : pack::Write_Pack(packed, name(choice->path),
                                                 name(Beside(choice->path, ".h")),
                                                 name(Beside(choice->path, ".csv")));
    if (!problem.empty()) {
        prompts().Message("Warning!!", QString::fromStdString(problem) + ".");
        return;
    }
    emit Built(choice->path);
    accept();
}

}  // namespace zq
