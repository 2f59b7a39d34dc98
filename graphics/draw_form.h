// The drawing window: the active window and colour fields, the fill list,
// one page per figure with its fields on a preview sketch, and the code
// listing. It reads its fields, hands the values to the figure builders in
// draw_block.h, sends the block and writes the listing; nothing else.
#pragma once

#include <QWidget>

#include <array>

#include "graphics/draw_block.h"
#include "state/operation.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace zq {

class Context;

class TDrawForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TDrawForm1(Context& context, QWidget* parent = nullptr);

public slots:
    // The "Run" button of each page.
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Button7Click();
    void Button9Click();
    void Button11Click();
    void Button13Click();
    void Button15Click();
    void Button17Click();
    void Button19Click();

    // Each page redraws its sketch whenever it comes into view.
    void TabSheet1Show();
    void TabSheet2Show();
    void TabSheet3Show();
    void TabSheet4Show();
    void TabSheet5Show();
    void TabSheet6Show();
    void TabSheet7Show();
    void TabSheet8Show();
    void TabSheet9Show();
    void TabSheet10Show();

    void BitBtn1Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Show_Listing(const OperationResult& result);
    void Build_Top(QVBoxLayout* layout);
    QWidget* Build_Page(const draw::FigureInfo& info);
    QLineEdit* New_Value_Field(int number, const QString& text, QWidget* parent);
    void Show_Page(int page);
    void Page_Changed(int index);
    void Run(draw::Figure figure);

    std::array<QLineEdit*, 51> edits_{};  // EditN at index N
    std::array<QLabel*, draw::kFigureCount> images_{};
    QComboBox* fill_list_ = nullptr;  // ComboBox1
    QPlainTextEdit* memo_ = nullptr;  // Memo1
    QTabWidget* pages_ = nullptr;     // PageControl1
    QPushButton* palette_ = nullptr;  // BitBtn1

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
