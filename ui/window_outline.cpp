#include "ui/window_outline.h"

#include <QStringList>
#include <QWidget>

namespace zq {

QString Window_Outline(const QWidget* window) {
    QStringList controls;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // The windows the main window owns are its children too; each has its own outline.
        if (name.isEmpty() || name.startsWith("qt_") || w->window() != window) continue;
        controls << QString("  %1 %2").arg(w->metaObject()->className(), name);
    }
    controls.sort();
    QString name = window->metaObject()->className();
    name.remove("zq::");
    return QString("%1 %2x%3\n").arg(name).arg(window->width()).arg(window->height()) +
           controls.join('\n') + (controls.isEmpty() ? "" : "\n");
}

}  // namespace zq
