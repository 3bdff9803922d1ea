#pragma once

// What the console side (tst_e2e) and the terminal side (e2e-terminal) of the scripted
// exam share: the examinee and the answers, a screen of the configured size, pictures
// of that screen, the way a person clicks and types, and prompts that show the real
// message box in the picture before they are answered.

#include "scriptedprompt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QtTest>

#include <algorithm>

namespace E2E {

inline const QString kExamineeId = QStringLiteral("2026001");
inline const QString kExamineeName = QStringLiteral("王小明");
inline const QString kExamineePassword = QStringLiteral("123456");
inline const QString kExamName = QStringLiteral("2026年安全生产考核");
// The marker the terminal prints once its answers are saved; then it waits to be killed.
inline const QByteArray kSavedMarker = "E2E-ANSWERS-SAVED";

// Answers by question type: single, multiple, true/false, fill-in, open.
inline const QString kSingle = QStringLiteral("B");
inline const QString kMultiple = QStringLiteral("ABC");
inline const QString kVerdict = QStringLiteral("对");
inline const QString kBlank = QStringLiteral("助燃物");
inline const QString kEssay = QStringLiteral("拔出保险销，握住喷管，对准火焰根部压下压把。");
// Points of the four machine-marked questions, and what the marker gives the open one.
constexpr int kAutoScore = 8;
constexpr int kEssayPoints = 8;

// Must run before QApplication: a Chinese desktop (dates and the calendar in Chinese)
// with an offscreen screen of E2E_SCREEN ("1366x768" unless told), without window
// frames, so maximized and full-screen windows take all of it. The screen goes into
// the environment, so the terminal processes inherit it.
inline void prepareDesktop()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QStringList size = QString::fromLatin1(qgetenv("E2E_SCREEN")).split('x');
    const int width = size.value(0).toInt() > 0 ? size.value(0).toInt() : 1366;
    const int height = size.value(1).toInt() > 0 ? size.value(1).toInt() : 768;
    const QString path = QDir::temp().filePath(QStringLiteral("zevano-e2e-screen-%1x%2.json").arg(width).arg(height));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QStringLiteral("{\"windowFrameMargins\": false, \"screens\": [{\"name\": \"e2e\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
}

// The offscreen screen has no window manager, and Qt maximizes there only windows that
// were shown before they were maximized. This does the one thing of a window manager
// the programs rely on: a window shown maximized or full screen fills the screen, as
// the console's marking dialog (maximized, then exec) does on a desktop.
class WindowManager : public QObject
{
public:
    WindowManager() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow()) {
            const Qt::WindowStates state = widget->windowState();
            QScreen* screen = QGuiApplication::primaryScreen();
            const QRect target = state & Qt::WindowFullScreen ? screen->geometry()
                                 : state & Qt::WindowMaximized ? screen->availableGeometry()
                                                               : widget->geometry();
            if (widget->geometry() != target) {
                // Placing the widget drops its state, which is given back at once.
                widget->setGeometry(target);
                widget->setWindowState(state);
            }
        }
        return false;
    }
};

// Where the pictures go: E2E_SHOTS, or a folder below the system's temporary one.
inline QString shotDir()
{
    const QString dir = qEnvironmentVariable("E2E_SHOTS", QDir::temp().filePath(QStringLiteral("zevano-e2e-shots")));
    QDir().mkpath(dir);
    return dir;
}

// How windows stack: main windows, then other windows, dialogs, message boxes, tips.
inline int layer(const QWidget* window)
{
    if (window->windowType() == Qt::ToolTip || window->windowType() == Qt::Tool)
        return 4;
    if (qobject_cast<const QMessageBox*>(window))
        return 3;
    if (qobject_cast<const QDialog*>(window))
        return 2;
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 0 : 1;
}

// The screen as a person sees it: every visible window drawn where it stands, front
// (or the active window) above the others of its layer. Saved as "e2e-<name>.png".
inline QImage shoot(const QString& name, QWidget* front = nullptr)
{
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(QColor(0x3a, 0x5a, 0x78));
    if (!front)
        front = QApplication::activeWindow();
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.append(widget);
    }
    // The front window and the windows it was opened from stand above their layers.
    QList<const QWidget*> chain;
    for (const QWidget* w = front; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        chain.prepend(w);
    std::stable_sort(windows.begin(), windows.end(), [&chain](const QWidget* a, const QWidget* b) {
        const int la = layer(a), lb = layer(b);
        return la != lb ? la < lb : chain.indexOf(a) < chain.indexOf(b);
    });
    QPainter painter(&image);
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft() - screen.topLeft(), window->grab());
    painter.end();
    image.save(QDir(shotDir()).filePath(QStringLiteral("e2e-%1.png").arg(name)), "PNG", 0);
    return image;
}

// Answers prompts from the script; the next prompt, when a picture is asked for, is
// first shown as the real message box over its window and pictured.
class ShowingPrompt : public ScriptedPrompt
{
public:
    void shootNext(const QString& name) { m_shot = name; }

    PromptReply ask(const PromptRequest& request) override
    {
        if (!m_shot.isEmpty() && request.kind <= PromptRequest::Kind::Question) {
            static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                      QMessageBox::Critical, QMessageBox::Question};
            QMessageBox box(icons[int(request.kind)], request.title, request.text, request.buttons,
                            request.parent ? request.parent->window() : nullptr);
            box.show();
            shoot(m_shot, &box);
            box.hide();
            m_shot.clear();
        }
        return ScriptedPrompt::ask(request);
    }

private:
    QString m_shot;
};

// A click on the tool button that shows the action, as a person would; an action no
// tool bar shows is triggered from its menu.
inline void clickAction(QWidget* window, const char* name)
{
    auto* action = window->findChild<QAction*>(name);
    QVERIFY2(action, name);
    QVERIFY2(action->isEnabled(), name);
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (QWidget* button = bar->widgetForAction(action); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    action->trigger();
}

// A click on what the person sees: widgets just built are laid out first.
inline void click(QWidget* widget)
{
    QVERIFY(widget);
    QTRY_VERIFY2(widget->isVisible() && !widget->rect().isEmpty(), qPrintable(widget->objectName()));
    QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
    // Radio buttons and check boxes take clicks on their mark and text only, not on
    // the rest of a row they are stretched over: the mark is at the left.
    const bool marked = widget->inherits("QRadioButton") || widget->inherits("QCheckBox");
    const QPoint point = marked ? QPoint(qMin(8, widget->width() / 2), widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
}

// Replaces what the field holds with text typed as a person does: Latin characters key
// by key, Chinese ones committed by the input method, a run at a time.
inline void type(QWidget* field, const QString& text)
{
    QVERIFY(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (qsizetype start = 0; start < text.size();) {
        const bool latin = text.at(start).unicode() < 0x80;
        qsizetype end = start;
        while (end < text.size() && (text.at(end).unicode() < 0x80) == latin)
            ++end;
        const QString run = text.mid(start, end - start);
        if (latin) {
            QTest::keyClicks(field, run);
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(run);
            QApplication::sendEvent(field, &composed);
        }
        start = end;
    }
}

} // namespace E2E
