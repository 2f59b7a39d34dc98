/*
 * Builds a picture-only button of 26 by 24 pixels whose clicked signal is left for the caller to
 * connect.
 */
#include "fields/palette_button.h"

#include "fields/value_field.h"

#include <QPushButton>

namespace zq {

QPushButton* New_Palette_Button(QWidget* parent, const QString& object_name, const QString& hint) {
    auto* button = new QPushButton(parent);
    button->setObjectName(object_name);
    button->setIcon(Palette_Icon());
    button->setToolTip(hint);
    button->setFixedSize(26, 24);
    return button;
}

}  // namespace zq
