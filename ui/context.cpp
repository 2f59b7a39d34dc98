#include "ui/context.h"

#include <QWidget>

#include "state/model_traits.h"
#include "ui/window_fit.h"

namespace zq {

Context& context() {
    static Context instance;
    return instance;
}

void Refresh_Status() {
    if (context().refresh) context().refresh();
}

void Redraw_Status() {
    if (context().redraw_status) context().redraw_status();
}

QString Model_Text() {
    return context().model_text ? context().model_text()
                                : QString::fromStdString(Shown_Model_Text(context().snapshot));
}

void Enable_RAM_View_By_Model() {
    const ModelTraits* traits = Model_Traits(Model_Text().toStdString());
    if (traits && context().enable_ram_view) context().enable_ram_view(traits->ram_view);
}

QString Class_Name(const QObject* object) {
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name.mid(name.lastIndexOf(':') + 1);
}

void Place_Below_Main(QWidget* window) {
    const QWidget* main = context().main_window;
    Move_Frame_To(window, QPoint(0, main ? Outer_Geometry(main).height() : 0));
}

void Place_Beside_Main(QWidget* window) {
    const QWidget* main = context().main_window;
    Move_Frame_To(window, QPoint(main ? Outer_Geometry(main).width() : 0, 0));
}

}  // namespace zq
