// Every view of a window a person can bring up: the window as it opens,
// each of its tab pages, and each layout its buttons switch it to.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <utility>

#include "ui/context.h"

namespace zq::test {

// Buttons clicked in turn to bring a window's other layouts into view.
inline const std::pair<const char*, QStringList> kOtherLayouts[] = {
    {"TBTEForm2",
     {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5",
      "SpeedButton6"}},
    {"TPIPForm1", {"SpeedButton3", "SpeedButton6"}},
    {"TRAMViewForm1", {"CheckBox1"}},
};

// Calls look(where) in each view of the shown window w; where says which
// view it is ("page \"PLL\"", "after SpeedButton3"). False if a button
// to switch with is missing.
inline bool For_Each_View(QWidget* w, const std::function<void(const QString&)>& look) {
    look("as opened");
    for (QTabWidget* pages : w->findChildren<QTabWidget*>()) {
        if (pages->window() != w) continue;  // a window it owns has its own turn
        const int was = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            look("page \"" + pages->tabText(i) + '"');
        }
        pages->setCurrentIndex(was);
    }
    for (const auto& [cls, buttons] : kOtherLayouts) {
        if (Class_Name(w) != cls) continue;
        for (const QString& name : buttons) {
            auto* button = w->findChild<QAbstractButton*>(name);
            if (!button) return false;
            button->click();
            look("after " + name);
        }
    }
    return true;
}

}  // namespace zq::test
