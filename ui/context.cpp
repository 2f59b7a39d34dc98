#include "ui/context.h"

#include <QWidget>

#include "state/model_traits.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"

namespace zq {

void Context::Refresh_Status() {
    if (refresh) refresh();
}

void Context::Redraw_Status() {
    if (redraw_status) redraw_status();
}

namespace {
bool Accepted(const Result<>& submitted) {
    if (submitted) return true;
    prompts().Message("Warning!!", QString::fromStdString(submitted.reason()));
    return false;
}
}  // namespace

BridgeSession& Context::Session() {
    if (session) return *session;
    if (!in_place_ || &in_place_->link() != link)
        in_place_ =
            std::make_unique<BridgeSession>(*link, snapshot, BridgeSession::Where::kInPlace);
    return *in_place_;
}

BridgeSession::Done Context::With_Redraw(BridgeSession::Done done, bool redraw) {
    if (session || !redraw) return done;
    return [this, done = std::move(done)](const OperationResult& result) {
        if (done) done(result);
        Redraw_Status();
    };
}

bool Context::Submit_Operation(QObject* receiver, BridgeSession::Work work,
                               BridgeSession::Done done, bool redraw) {
    if (!link) return false;
    return Accepted(
        Session().Submit(receiver, std::move(work), With_Redraw(std::move(done), redraw)));
}

bool Context::Submit_Move(const void* key, QObject* receiver, BridgeSession::Work work,
                          BridgeSession::Done done) {
    if (!link) return false;
    // A move refused during a flash step is dropped without a word: it came
    // from a drag or a timer, not from a click that waits for an answer.
    return bool(Session().Submit_Latest(key, receiver, std::move(work),
                                        With_Redraw(std::move(done), true)));
}

void Context::Keep_In_Snapshot(const std::function<void(ControllerSnapshot&)>& change) {
    if (link)
        Session().Keep(change);
    else
        change(snapshot);
}

bool Context::Bridge_Connected() const {
    if (session) return session->connected();
    return link && link->bridge_connected == 1;
}

QString Context::Model_Text() const {
    return model_text ? model_text() : QString::fromStdString(Shown_Model_Text(snapshot));
}

void Context::Enable_RAM_View_By_Model() {
    const ModelTraits* traits = Model_Traits(Model_Text().toStdString());
    if (traits && enable_ram_view) enable_ram_view(traits->ram_view);
}

QString Class_Name(const QObject* object) {
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name.mid(name.lastIndexOf(':') + 1);
}

namespace {

// Moves the window's frame to device pixel at and, once both it and the
// window it is placed by are shown, makes it smaller where it would reach
// past the screen from there. Before that neither size is final.
void Place_At(QWidget* window, const QPointF& at, const QWidget* placed_by) {
    const QPointF frame_at = Move_Frame_To_Device(window, at);
    if (window->isVisible() && (!placed_by || placed_by->isVisible())) Fit_From(window, frame_at);
}

}  // namespace

void Place_Below_Main(QWidget* window, const QWidget* main) {
    // Below the tool bar, whatever the screen: a window taller than the room
    // there gets shorter rather than covering the tool bar.
    Place_At(window, QPointF(0, main ? Outer_Device_Geometry(main).height() : 0), main);
}

bool Is_Below_Main(const QWidget* window, const QWidget* main) {
    if (!main || !main->isVisible()) return false;
    const QRectF frame = Outer_Device_Geometry(window);
    const qreal gap = frame.top() - Outer_Device_Geometry(main).height();
    const qreal scale = window->devicePixelRatioF();
    return gap >= 0 && gap < scale && frame.left() < scale;
}

void Place_Beside_Main(QWidget* window, const QWidget* main) {
    Place_At(window, QPointF(main ? Outer_Device_Geometry(main).width() : 0, 0), main);
}

void Place_At_Top_Left(QWidget* window) {
    Place_At(window, QPointF(0, 0), nullptr);
}

}  // namespace zq
