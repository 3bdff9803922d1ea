#pragma once

#include "requestrecorder.h"
#include "servicefixture.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QLineEdit;
class QWidget;

// Times pages and actions built offscreen from the programs' own libraries against a real
// service on loopback holding OfficeData, each beside its own requests sent alone.
class PageBench
{
public:
    static constexpr QSize Screen{1366, 768};

    // Before QApplication: the offscreen platform with one screen of Screen's size.
    static void useOffscreenScreen(const QTemporaryDir& work);

    // Reads --runs N (3 by default) and --only TEXT (measure only the rows naming it).
    explicit PageBench(const QStringList& args);
    int runs() const { return m_runs; }
    QString only() const { return m_only; }

    // Starts the service and writes the data set into its database; false with a
    // message on stderr.
    bool start();
    quint16 servicePort() const { return m_service.port(); }

    // prepare (untimed) sets the scene and returns the page the action works on, or
    // nullptr; act (timed) does what was asked and returns the window to close
    // afterwards (the page itself, or one the action opened). Its requests are recorded
    // on a first, untimed run and sent alone afterwards; each figure is a median.
    void measure(const QString& name, const std::function<QWidget*()>& prepare,
                 const std::function<QWidget*(QWidget*)>& act);
    // A page that sends no request (it reads a local file): beside it the bare work.
    void measureLocal(const QString& name, const std::function<QWidget*()>& prepare,
                      const std::function<QWidget*(QWidget*)>& act, const QString& reference,
                      const std::function<void()>& bare);

    // The table in Markdown; rowsOnly leaves out its head.
    void print(bool rowsOnly) const;

    // Page helpers.
    static QWidget* shown(QWidget* page);
    static QObject* child(QWidget* page, const char* className, const char* name);
    template <typename T>
    static T* child(QWidget* page, const char* name)
    {
        return static_cast<T*>(child(page, T::staticMetaObject.className(), name));
    }
    static QLineEdit* searchBox(QWidget* page);
    // Makes the tree item holding id in Qt::UserRole (or showing it) current.
    static QWidget* select(QWidget* page, const QString& id);
    // The visible top-level window of that class an action opened.
    template <typename Window>
    static Window* openedWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            if (window && window->isVisible())
                return window;
        }
        qFatal("no %s was opened", Window::staticMetaObject.className());
    }

private:
    struct Row
    {
        QString page;
        double time = 0;
        double requests = 0;
        int count = 0;
        QString reference;
    };
    void add(const Row& row);

    ServiceFixture m_service;
    std::unique_ptr<RequestRecorder> m_recorder;
    int m_runs = 3;
    QString m_only;
    QList<Row> m_rows;
};
