// The picture-in-picture window: selects PIP 1 or PIP 2, edits its image
// part, display position and size, switches it on and off, and drags it
// over a quarter-size stand-in of the display. The rules live in
// pip_block.h; the form reads its fields, sends and writes the listing.
#pragma once

#include <QFrame>
#include <QWidget>

#include <QRect>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "graphics/pip_block.h"
#include "state/operation.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zq {

class Context;

// Panel1: the display at a quarter of its size. It reports every mouse
// move, with or without a button held, and a click as press and release.
class PipPanel : public QFrame {
    Q_OBJECT
public:
    explicit PipPanel(QWidget* parent);

    // The places of PIP 1 and PIP 2 to outline, asked for at each paint;
    // an empty one is a PIP that is off.
    using Outlines = std::array<std::optional<QRect>, 2>;
    void Set_Outlines(std::function<Outlines()> source) { outlines_ = std::move(source); }

signals:
    void Moved(int x, int y);
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    std::function<Outlines()> outlines_;
};

class TPIPForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TPIPForm1(Context& context, QWidget* parent = nullptr);

    // The remembered settings of PIP 1 (0) or PIP 2 (1).
    const pip::PipSettings& Settings(int pip) const { return settings_[size_t(pip & 1)]; }
    bool Drag_Mode() const { return drag_mode_; }

    // OFF for PIP 1 (0) or PIP 2 (1), from the fields as they stand; the
    // main window's close switches every PIP off with it.
    void Switch_Off(int pip);

public slots:
    void FormShow();
    void SpeedButton3Click();  // Select PIP1
    void SpeedButton6Click();  // Select PIP2
    void SpeedButton1Click();  // ON, PIP1
    void SpeedButton4Click();  // ON, PIP2
    // OFF for PIP1 and PIP2.
    void SpeedButton2Click();
    void SpeedButton5Click();
    void SpeedButton7Click();  // Set, PIP1
    void SpeedButton8Click();  // Set, PIP2
    void Panel1MouseMove(int x, int y);
    void Panel1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One PIP's row of buttons and texts; index 0 is PIP1, 1 is PIP2.
    struct PipControls {
        QPushButton* on = nullptr;
        QPushButton* off = nullptr;
        QPushButton* set = nullptr;
    };

    QWidget* Build_Settings();
    QLineEdit* New_Value_Field(int number);
    QPushButton* New_Button(int number, const QString& caption, void (TPIPForm1::*slot)());
    void Select(int pip);
    void Switch_On(int pip);
    // Checks and reads the fields into the selected PIP's settings and runs
    // the operation on them, then shows its listing. False when a field
    // fails the integer conversion: that stops the action that performed
    // the send as well. An empty window is not sent, and is no failure.
    using PipOperation = std::function<OperationResult(OperationBus, const pip::PipSettings&)>;
    // Hands the operation the kept settings; with a move_key a waiting one
    // of the same key gives way to it.
    bool Send(const PipOperation& operation, const void* move_key = nullptr);
    bool Set();
    bool Validate_Fields();
    void Drag_To(int pip, int x, int y);
    void Update_Cursor();
    PipPanel::Outlines Outlines() const;

    std::array<pip::PipSettings, 2> settings_{};
    std::array<PipControls, 2> rows_{};
    std::array<QLineEdit*, pip::kFieldCount> edits_{};  // Edit1 to Edit6
    bool drag_mode_ = false;
    // The select click a replay needs before the next recorded press, when
    // the select itself sent nothing and so left no entry.
    std::string pending_select_;

    QLabel* instruction_ = nullptr;      // Label15
    QGroupBox* settings_box_ = nullptr;  // GroupBox1
    QLabel* start_address_ = nullptr;    // Label12
    QComboBox* layers_ = nullptr;        // ComboBox1
    QLabel* image_width_ = nullptr;      // Label13
    PipPanel* panel_ = nullptr;          // Panel1
    QPlainTextEdit* memo_ = nullptr;     // Memo1

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
