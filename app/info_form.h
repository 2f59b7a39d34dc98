// The information window: what the tool is and where its maker is found.
#pragma once

#include <QWidget>

namespace zq {

class Context;

inline constexpr const char* kMakerWebAddress = "https://www.zq-display.example/";

class TInfoForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TInfoForm1(Context& context, QWidget* parent = nullptr);

public slots:
    void Label1Click();   // the web address: opens it in the default browser
    void Button1Click();  // "OK"

private:
    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
