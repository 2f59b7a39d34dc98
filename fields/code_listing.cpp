/*
 * Builds the listing as a plain text edit owned by parent; long lines scroll sideways instead of
 * wrapping.
 */
#include "fields/code_listing.h"

#include <QPlainTextEdit>

namespace zq {

QPlainTextEdit* New_Code_Listing(QWidget* parent, const QString& object_name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(object_name);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true);
    return memo;
}

}  // namespace zq
