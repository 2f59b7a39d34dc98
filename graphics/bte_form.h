// The block transfer window: the operation buttons, the three areas, the
// raster operation, alpha level and colours, the picture panel and the code
// listing. It reads its fields into the snapshot, hands the snapshot to the
// block and listing builders in bte_block.h and sends the block.
#pragma once

#include <QWidget>

#include <array>

#include "fields/value_rules.h"
#include "graphics/bte_block.h"
#include "state/snapshot.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

namespace zq {

class Context;

class BtePicturePanel;

class TBTEForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TBTEForm2(Context& context, QWidget* parent = nullptr);

public slots:
    void FormShow();
    // The one click handler of the fourteen operation buttons.
    void SpeedButton1Click(int tag);
    void SpeedButton16Click();  // "Run"
    void SpeedButton15Click();  // the picture panel's loader
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build_Operations(QVBoxLayout* layout);
    QGroupBox* Build_Area(int group, const char* title, int first_edit, int combo);
    void Build_Destination_Extras(QGroupBox* box);
    QWidget* Build_Colour(int group, const char* title, const char* label, int edit, int button,
                          const char* tip, const char* hint);
    QLineEdit* New_Value_Field(int number, QWidget* parent, ExitRule rule = ExitRule::BlankReset);
    void Show_Units(unsigned units);
    void Button_Toggled(int tag, bool down);
    bool Read_Into(int edit, int32_t& field);
    // The values into s as far as they convert; false at the first that does not.
    bool Read_Values(ControllerSnapshot& s);

    std::array<QToolButton*, bte::kOperationCount + 1> operations_{};  // SpeedButtonN at N
    std::array<QLineEdit*, 19> edits_{};                               // EditN at N
    std::array<QComboBox*, 5> layers_{};  // ComboBox2 to ComboBox4 at 2..4
    std::array<QGroupBox*, 6> groups_{};  // GroupBox1 to GroupBox5 at 1..5
    QLabel* legend_ = nullptr;            // Label1
    QLabel* depth_ = nullptr;             // Label15
    QLabel* rop_label_ = nullptr;         // Label23
    QComboBox* rop_ = nullptr;            // ComboBox1
    QLabel* alpha_label_ = nullptr;       // Label27
    QSpinBox* alpha_ = nullptr;           // CSpinEdit1
    BtePicturePanel* picture_ = nullptr;  // Panel2
    QPlainTextEdit* memo_ = nullptr;      // Memo1
    QToolButton* run_ = nullptr;          // SpeedButton16

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
