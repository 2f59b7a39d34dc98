#include "fields/palette_button.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace zq {

namespace {

QIcon Palette_Icon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(1, 1, 7, 7, Qt::red);
    p.fillRect(8, 1, 7, 7, Qt::green);
    p.fillRect(1, 8, 7, 7, Qt::blue);
    p.fillRect(8, 8, 7, 7, Qt::yellow);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

}  // namespace

QPushButton* New_Palette_Button(QWidget* parent, const QString& object_name, const QString& hint) {
    auto* button = new QPushButton(parent);
    button->setObjectName(object_name);
    button->setIcon(Palette_Icon());
    button->setToolTip(hint);
    button->setFixedSize(26, 24);
    return button;
}

}  // namespace zq
