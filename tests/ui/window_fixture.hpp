#pragma once
// The main window over a session on scripted services, with what it did recorded: the tools it
// started, the log lines it appended, the dialogs shown.

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "ui/frm_main.hpp"

namespace vornik::test {

// The control of that object name among a window's children; the test ends when there is none.
template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// A scripted message box that can look at the window while it is shown.
class WatchingMessageBox : public platform::ScriptedMessageBox {
public:
    std::function<void()> onShow;
    platform::Answer show(std::string_view text, std::string_view title, platform::Buttons buttons,
                          platform::Icon icon) override {
        if (onShow) onShow();
        return ScriptedMessageBox::show(text, title, buttons, icon);
    }
};

struct WindowHarness {
    WatchingMessageBox messages;
    platform::ScriptedInputBox input;
    platform::ScriptedFileDialog dialog;
    platform::ScriptedTicks ticks;
    Session session{Platform{messages, input, dialog, ticks}};
    ui::frmMain window{session};
    std::vector<ToolCommand> tools;
    std::vector<std::string> lines;

    WindowHarness() {
        QApplication::setQuitOnLastWindowClosed(false);
        window.setToolRunner([this](ToolCommand c) { tools.push_back(c); });
        session.log.onAppend = [this](std::string_view l) { lines.emplace_back(l); };
    }

    template <class T = QWidget>
    T* control(const QString& name) const {
        return window.findChild<T*>(name);
    }
    QString logText() const { return control<QLabel>(QStringLiteral("lblLog"))->text(); }
    QString count(std::size_t index) const {
        return control<QLabel>(QStringLiteral("lblCount_") + QString::number(index))->text();
    }
};

// Runs action; if it opens a modal window, records that window's object name and closes it.
inline QString modalOpenedBy(const std::function<void()>& action) {
    QString seen;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            seen = w->objectName();
            w->close();
        }
    });
    timer.start(0);
    action();
    timer.stop();
    return seen;
}

// Runs action; when it shows a modal window, act(window) runs inside the modal loop. act must
// close the window; if it does not, the window is closed by its close box.
inline void whileModal(const std::function<void()>& action, const std::function<void(QWidget*)>& act) {
    bool acted = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || acted) return;
        acted = true;
        act(w);
        if (w->isVisible()) w->close();
    });
    timer.start();
    action();
    timer.stop();
    QVERIFY2(acted, "no modal window was shown");
}

}  // namespace vornik::test
