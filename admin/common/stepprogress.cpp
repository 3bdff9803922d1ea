#include "stepprogress.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>

namespace Console {

namespace {
// Actions shorter than this end before the dialog would show.
const int kShowAfterMs = 500;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// The widget an event's receiver belongs to: itself, or for an action or a shortcut the
// widget it was made for.
QWidget* widgetOf(QObject* receiver)
{
    for (QObject* object = receiver; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<QWidget*>(object);
    }
    return nullptr;
}

// The window a window was opened from; none for a top-level window.
QWidget* openerOf(QWidget* window)
{
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// The top-level window a window was opened from, through every window between.
QWidget* outermostWindow(QWidget* window)
{
    while (QWidget* opener = openerOf(window))
        window = opener;
    return window;
}

// Whether window is the action's window or one it was opened from.
bool isActionWindowOrOpener(QWidget* window, QWidget* actionWindow)
{
    for (QWidget* at = actionWindow; at; at = openerOf(at)) {
        if (at == window)
            return true;
    }
    return false;
}
} // namespace

// Drops input while the dialog is not shown (before it shows, and after it has closed
// while the action finishes) to what its window modality blocks once it shows: the
// action's window and the windows opened from the same top-level window. A window of its
// own stays in use, and so does a question box the action itself opens.
class StepProgress::InputHold : public QObject
{
public:
    InputHold(QWidget* window, QProgressDialog* dialog)
        : m_window(window)
        , m_outermost(outermostWindow(window))
        , m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()) || m_dialog->isVisible())
            return false;
        QWidget* widget = widgetOf(watched);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        if (isActionWindowOrOpener(window, m_window))
            return true;
        return !window->isModal() && outermostWindow(window) == m_outermost;
    }

private:
    QWidget* m_window;
    QWidget* m_outermost;
    QProgressDialog* m_dialog;
};

StepProgress::StepProgress(QWidget* parent, const QString& label, int count, Stop stop)
    : m_dialog(new QProgressDialog(parent))
    , m_hold(parent ? new InputHold(parent->window(), m_dialog) : nullptr)
    , m_label(label)
    , m_count(qMax(0, count))
    , m_stoppable(stop == Stop::Offered)
{
    m_dialog->setWindowTitle(QStringLiteral("请稍候"));
    if (m_stoppable)
        m_dialog->setCancelButtonText(QStringLiteral("取消"));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    // Reaching the count does not reset the dialog, so a late 取消 still counts.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setRange(0, m_count);
    m_dialog->setLabelText(QStringLiteral("%1\n已完成 %2 / %3").arg(m_label).arg(0).arg(m_count));
}

void StepProgress::restart(const QString& label, int count)
{
    m_label = label;
    m_count = qMax(0, count);
    m_dialog->setRange(0, m_count);
    m_dialog->setLabelText(QStringLiteral("%1\n已完成 %2 / %3").arg(m_label).arg(0).arg(m_count));
}

StepProgress::~StepProgress()
{
    delete m_hold;
    delete m_dialog;
}

bool StepProgress::step(int done)
{
    m_dialog->setLabelText(QStringLiteral("%1\n已完成 %2 / %3").arg(m_label).arg(done).arg(m_count));
    // Setting the start value again would restart the wait before the dialog shows.
    const int value = qBound(0, done, m_count);
    if (value != m_dialog->value())
        m_dialog->setValue(value);
    // The dialog answers its 取消 only while events flow, also before it shows.
    QCoreApplication::processEvents();
    const bool cancelled = m_stoppable && m_dialog->wasCanceled();
    // Stopped or done: what follows (the closing message) is not shown under the dialog.
    if (cancelled || done >= m_count)
        m_dialog->hide();
    return !cancelled;
}

bool StepProgress::wasCancelled() const
{
    return m_stoppable && m_dialog->wasCanceled();
}

StepCheck StepProgress::check()
{
    return [this](int done) { return step(done); };
}

} // namespace Console
