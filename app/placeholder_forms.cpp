/*
 * Builds the plain window that the function window classes share, a centred note under their own
 * caption, placed by Place_Below_Main.
 */
#include "app/placeholder_forms.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/context.h"
#include "link/requests.h"

namespace zq {

FunctionWindow::FunctionWindow(const QString& caption, const QString& object_name) {
    setWindowTitle(caption);
    setObjectName(object_name);
    // The window owns layout and label through Qt's parent links.
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(caption + ": this window is not available in this version.", this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    resize(480, 200);
    Place_Below_Main(this);
}

}  // namespace zq
