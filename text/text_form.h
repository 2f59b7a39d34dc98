// The text window: the shared "Character Control" group, the "Internal
// CGROM" and "Genitop CGROM" pages with their text fields and listings. It
// reads its fields, hands the values to text_block.h and text_encoding.h,
// sends the blocks and the text, and writes the page's listing.
#pragma once

#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "text/text_operation.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;

namespace zq {

class Context;

class TTextForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TTextForm1(Context& context, QWidget* parent = nullptr);

public slots:
    void FormShow();
    void Button1Click();  // "Send" on "Internal CGROM"
    void Button3Click();  // "Send" on "Genitop CGROM"
    void BitBtn1Click();
    void BitBtn2Click();

    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void SelectAll1Click();
    void Copy2Click();
    void Cut2Click();
    void Paste2Click();
    void SelectAll2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Records a sent text and shows its listing, or why it did not go.
    void Show_Sent(const text::SendResult& sent, const std::vector<std::string>& replay,
                   const std::string& title, QPlainTextEdit* memo, bool internal,
                   const text::FontRomChoice& choice);
    enum class Source { Internal, FontRom };
    struct Page {
        QLineEdit *x, *y, *width, *height;
        QTextEdit* text;
        QPlainTextEdit* memo;
        QMenu* menu;
    };

    QWidget* Build_Character_Control();
    QWidget* Build_Page(Source source);
    QLineEdit* New_Value_Field(int number, const QString& text, QWidget* parent);
    QComboBox* New_List(const QString& name, const QStringList& items, QWidget* parent);
    QTextEdit* New_Text_Field(int number, QWidget* parent);
    void Send(Source source);
    Page& page(Source s) { return pages_[s == Source::Internal ? 0 : 1]; }

    std::array<QLineEdit*, 17> edits_{};  // EditN at index N
    QComboBox *height_ = nullptr, *part_ = nullptr, *width_enlargement_ = nullptr,
              *height_enlargement_ = nullptr, *rom_ = nullptr, *charset_ = nullptr,
              *width_style_ = nullptr;
    QCheckBox *alignment_ = nullptr, *chroma_key_ = nullptr;
    QSpinBox *line_gap_ = nullptr, *spacing_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<Page, 2> pages_{};

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
