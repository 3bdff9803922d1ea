#pragma once

#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace Console {

// Asked after each step of a long action with the steps done so far; false stops the
// action (the operator cancelled it). Store classes take one so they need no window.
using StepCheck = std::function<bool(int done)>;

// The progress of a long action done in steps (rows, files, banks, papers): a window-modal
// dialog over parent with the label, "已完成 done / count" and 取消. It shows only once the
// action has lasted a moment, so short actions show nothing. An action that may not stop
// half-way (its data would be left half-done) is shown without 取消. While the action runs,
// what the dialog blocks (its window, and the windows opened from the same main window)
// takes no click or key, also before the dialog shows: one would start a second action
// inside the first.
class StepProgress
{
public:
    enum class Stop { Offered, NotOffered };

    StepProgress(QWidget* parent, const QString& label, int count, Stop stop = Stop::Offered);
    ~StepProgress();
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    // Shows done of the count and lets the dialog answer; false once 取消 was pressed.
    // The dialog closes once cancelled or when done reaches the count.
    bool step(int done);
    bool wasCancelled() const;
    // The next stage of the same action, with its own label and count, in the same dialog;
    // a 取消 already pressed stays pressed.
    void restart(const QString& label, int count);
    // The check a store class asks after its steps.
    StepCheck check();

private:
    class InputHold;

    QProgressDialog* m_dialog;
    InputHold* m_hold;
    QString m_label;
    int m_count;
    bool m_stoppable;
};

} // namespace Console
