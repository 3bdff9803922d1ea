#pragma once

// Answers modal dialogs that the code under test runs with exec(): while an answer
// is alive, the first dialog of the wanted class that becomes active gets the action,
// inside its own event loop. Scoped, so an answer never outlives its test.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename Dialog>
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(Dialog*)> act)
        : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_given = true;
                m_act(dialog);
            }
        });
        m_timer.start(10);
    }

    // True once a dialog of the class was shown and answered.
    bool given() const { return m_given; }

private:
    std::function<void(Dialog*)> m_act;
    QTimer m_timer;
    bool m_given = false;
};
