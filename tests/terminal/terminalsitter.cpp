// An examinee at a terminal, in a process of its own so that tests can kill it: starts
// the examinee's listed exam against the service on the given port and reports on
// stdout; "answer" on stdin answers every question. It never ends by itself.
//   terminal-sitter <port> <examinee id>
#include "examinfowidget.h"
#include "exampaperform.h"
#include "globaldata.h"
#include "mainwindow.h"
#include "questionpanel.h"
#include "scriptedprompt.h"
#include "tcpclient.h"
#include "zevanotimer.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSocketNotifier>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <unistd.h>

using namespace Terminal;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// One answer of every kind of question, as a person gives it.
void answer(QuestionPanel* panel)
{
    if (auto* essay = panel->findChild<QPlainTextEdit*>()) {
        essay->setPlainText(QStringLiteral("先断电，再救人。"));
        return;
    }
    if (auto* blank = panel->findChild<QLineEdit*>()) {
        blank->setText(QStringLiteral("预防"));
        return;
    }
    const QList<QCheckBox*> boxes = panel->findChildren<QCheckBox*>();
    for (QCheckBox* box : boxes) {
        if (box->statusTip() == QLatin1String("A") || box->statusTip() == QLatin1String("C"))
            box->setChecked(true);
    }
    for (QRadioButton* button : panel->findChildren<QRadioButton*>()) {
        if (button->statusTip() == QLatin1String("D") || button->text() == QStringLiteral("错"))
            button->setChecked(true);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    GlobalData::g_serverip = QStringLiteral("127.0.0.1");
    TcpClient::setServicePort(quint16(QString::fromLocal8Bit(argv[1]).toUInt()));
    const QString examneeId = QString::fromLocal8Bit(argv[2]);
    ScriptedPrompt prompt;

    ExamInfoEntity info;
    {
        MainWindow home(examneeId);
        const QList<ExamInfoWidget*> cards = home.findChild<QGroupBox*>("groupBox")->findChildren<ExamInfoWidget*>();
        if (cards.isEmpty())
            return 3;
        info = cards.first()->examInfo();
    }
    auto* form = new ExamPaperForm;
    if (!form->setExamPaper(info, -1))
        return 4;
    form->show();
    say(QStringLiteral("STARTED ") + info.examId);

    auto* timer = form->findChild<ZevanoTimer*>("timer");
    QTimer used;
    QObject::connect(&used, &QTimer::timeout, [timer] { say(QStringLiteral("USED %1").arg(timer->usedSeconds())); });
    used.start(200);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [form] {
        char line[64] = {};
        if (::read(STDIN_FILENO, line, sizeof line - 1) <= 0)
            return;
        const QList<QuestionPanel*> panels =
            form->findChild<QScrollArea*>("scrollArea")->widget()->findChildren<QuestionPanel*>();
        // Each question picked in the index first, which brings it into view.
        auto* tree = form->findChild<QTreeWidget*>("treeWidget");
        QList<QTreeWidgetItem*> entries;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                entries.append(tree->topLevelItem(i)->child(j));
        }
        QJsonArray answers;
        for (int i = 0; i < panels.size(); ++i) {
            tree->setCurrentItem(entries.value(i));
            answer(panels.at(i));
            answers.append(panels.at(i)->pickAnswer());
        }
        say(QStringLiteral("ANSWERS ") + QString::fromUtf8(QJsonDocument(answers).toJson(QJsonDocument::Compact)));
    });
    return app.exec();
}

