#pragma once

// Presses 取消 on the progress dialog of a long action as soon as a condition on the data
// holds. A zero timer looks at every turn of the event loop, and a long action lets the
// loop turn only between two of its steps, so the cancel lands at a known step: the first
// one after the condition became true. No sleeps, no timing.

#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class CancelWhen
{
public:
    // condition is asked with the dialog (its label and value tell the stage and the step).
    CancelWhen(QWidget* owner, std::function<bool(const QProgressDialog&)> condition)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, owner, condition = std::move(condition)] {
            auto* dialog = owner->findChild<QProgressDialog*>();
            if (!dialog)
                return;
            if (m_maximum < 0)
                m_maximum = dialog->maximum();
            if (!condition(*dialog))
                return;
            m_label = dialog->labelText();
            m_timer.stop();
            dialog->cancel();
        });
        m_timer.start(0);
    }

    // Whether 取消 was pressed.
    bool cancelled() const { return !m_label.isNull(); }
    // The dialog's label when 取消 was pressed.
    QString label() const { return m_label; }
    // The count the dialog was given (-1 when none was seen).
    int maximum() const { return m_maximum; }

private:
    QTimer m_timer;
    QString m_label;
    int m_maximum = -1;
};
