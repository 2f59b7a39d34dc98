/*
 * Builds the information window from labels, a link and an OK button, all children of the window
 * and freed with it. LinkLabel turns a mouse release or a key press into its on_click callback,
 * which leads to Label1Click and from there to prompts(). The context serves to find the main
 * window, below which this one is placed.
 */
#include "app/info_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

#include "ui/context.h"
#include "ui/prompts.h"
#include "app/tool_pictures.h"
#include "fields/text_colour.h"

namespace zq {

namespace {

// A label that reads like a link: hand cursor, blue, underlined, clickable;
// Tab reaches it and Enter or Space opens it, with a focus frame drawn
// around it, as a browser's link.
class LinkLabel : public QLabel {
public:
    explicit LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        // A QLabel takes no focus by default, and without focus keyPressEvent would not be called.
        setFocusPolicy(Qt::StrongFocus);
    }
    std::function<void()> on_click;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (on_click) on_click();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // The Enter key of the number pad carries KeypadModifier, so that one is let through; with
        // Ctrl, Shift or Alt held the key goes on to QLabel.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            !(event->modifiers() & ~Qt::KeypadModifier)) {
            if (on_click) on_click();
            // Returning without the base call leaves the event accepted, so the parent does not
            // get the key as well.
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        // The text is already painted at this point, so the frame lies on top of it.
        if (!hasFocus()) return;
        QStylePainter painter(this);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
};

}  // namespace

TInfoForm1::TInfoForm1(Context& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName("InfoForm1");
    setWindowTitle("Infoformation");
    auto* layout = new QHBoxLayout(this);

    auto* Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(Tool_Picture(9));
    layout->addWidget(Image1, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    auto* Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(
        Tool_Picture(6).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    text->addWidget(Image2);
    auto* product = new QLabel("ZQ5198 / 99 / 92M / 94M AP v1.1.0.0", this);
    product->setObjectName("Label2");
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    text->addWidget(product);
    auto* link = new LinkLabel(kMakerWebAddress, this);
    link->setObjectName("Label1");
    link->setCursor(Qt::PointingHandCursor);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    Set_Text_Colour(link, Qt::blue);
    // The link is a child of this window, so the captured pointer stays valid for as long as the
    // link can call it.
    link->on_click = [this] { Label1Click(); };
    text->addWidget(link);
    auto* notice = new QLabel("Copyright (C) ZQ Display Technology. All rights reserved.", this);
    notice->setObjectName("Label3");
    text->addWidget(notice);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Button1");
    connect(ok, &QPushButton::clicked, this, &TInfoForm1::Button1Click);
    text->addWidget(ok, 0, Qt::AlignRight);
    layout->addLayout(text);

    Place_Below_Main(this, context_.main_window);
}

void TInfoForm1::Label1Click() {
    prompts().Open_Url(kMakerWebAddress);
}

void TInfoForm1::Button1Click() {
    // No WA_DeleteOnClose is set here, so closing only hides the window and it can be shown again.
    close();
}

}  // namespace zq
