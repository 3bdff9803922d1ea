#include "subjecteditor.h"
#include "ui_subjecteditor.h"

#include "common.h"
#include "datapipe.h"
#include "filehelper.h"
#include "prompt.h"
#include "questionstore.h"
#include "subjectattach.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItem>
#include <QTextCharFormat>
#include <QTextImageFormat>

namespace {
const QString kSingle = QStringLiteral("单选题");
const QString kMulti = QStringLiteral("多选题");
const QString kJudge = QStringLiteral("判断题");
const QString kFill = QStringLiteral("填空题");
const QString kReply = QStringLiteral("问答题");
const QString kComposite = QStringLiteral("综合题");
const QString kLetters = QStringLiteral("ABCDEF");
const QString kTrue = QStringLiteral("对");
const QString kFalse = QStringLiteral("错");

// Unchecks a radio button even when it is the checked one of its exclusive group.
void uncheck(QRadioButton* button)
{
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}
} // namespace

SubjectEditor::SubjectEditor(const QString& storeId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , ui(new Ui::SubjectEditor)
    , m_storeId(storeId)
{
    ui->setupUi(this);
    ui->textEdit->setUndoRedoEnabled(true);
    Common::bindQuestypeBox(ui->cmbQuestyp);
    // The zone of the first type, also when filling the box did not change its index.
    buildAnswerZone();
}

SubjectEditor::~SubjectEditor()
{
    delete ui;
}

void SubjectEditor::on_cmbQuestyp_currentIndexChanged(int)
{
    buildAnswerZone();
}

void SubjectEditor::buildAnswerZone()
{
    while (ui->answerZoneLayout->rowCount() > 0)
        ui->answerZoneLayout->removeRow(0);
    for (int i = 0; i < 6; ++i) {
        m_radios[i] = nullptr;
        m_checks[i] = nullptr;
        m_edits[i] = nullptr;
    }
    m_answerArea = nullptr;

    const QString code = ui->cmbQuestyp->currentData().toString();
    if (code == QLatin1String("1") || code == QLatin1String("2")) {
        for (int i = 0; i < 6; ++i) {
            m_edits[i] = new QLineEdit(ui->frmAnswerZone);
            if (code == QLatin1String("1")) {
                m_radios[i] = new QRadioButton(kLetters.mid(i, 1), ui->frmAnswerZone);
                ui->answerZoneLayout->addRow(m_radios[i], m_edits[i]);
            } else {
                m_checks[i] = new QCheckBox(kLetters.mid(i, 1), ui->frmAnswerZone);
                ui->answerZoneLayout->addRow(m_checks[i], m_edits[i]);
            }
        }
    } else if (code == QLatin1String("3")) {
        auto* row = new QWidget(ui->frmAnswerZone);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        m_radios[0] = new QRadioButton(kTrue, row);
        m_radios[1] = new QRadioButton(kFalse, row);
        layout->addWidget(m_radios[0]);
        layout->addWidget(m_radios[1]);
        layout->addStretch();
        ui->answerZoneLayout->addRow(row);
    } else if (code == QLatin1String("4")) {
        for (int i = 0; i < 6; ++i) {
            m_edits[i] = new QLineEdit(ui->frmAnswerZone);
            ui->answerZoneLayout->addRow(new QLabel(QString::number(i + 1), ui->frmAnswerZone), m_edits[i]);
        }
    } else if (code == QLatin1String("6") || code == QLatin1String("8") || code == QLatin1String("9")) {
        m_answerArea = new QPlainTextEdit(ui->frmAnswerZone);
        m_answerArea->setStyleSheet(QStringLiteral("background-color:white;"));
        ui->answerZoneLayout->addRow(new QLabel(QStringLiteral("答案:"), ui->frmAnswerZone), m_answerArea);
    }
}

void SubjectEditor::bindSubject(const QList<QStandardItem*>& items)
{
    if (items.size() < 13)
        return;
    m_editMode = true;
    m_items = items;
    m_quesId = items.at(0)->text();
    for (int i = 0; i < 6; ++i)
        m_options[i] = items.at(3 + i) ? items.at(3 + i)->text() : QString();
    m_key = items.at(9) ? items.at(9)->text() : QString();

    ui->textEdit->setHtml(items.at(2) ? items.at(2)->text() : QString());
    ui->spnCore->setValue(items.at(10) ? items.at(10)->text().toDouble() : 0.0);
    ui->txtAttach->setText(items.at(11) ? items.at(11)->text() : QString());
    ui->txtAnalytic->setPlainText(items.at(12) ? items.at(12)->text() : QString());

    const int index = ui->cmbQuestyp->findText(items.at(1)->text());
    if (index == ui->cmbQuestyp->currentIndex())
        buildAnswerZone();
    else
        ui->cmbQuestyp->setCurrentIndex(index);
    ui->cmbQuestyp->setEnabled(false);
    fillAnswerZone();
}

void SubjectEditor::fillAnswerZone()
{
    const QString type = ui->cmbQuestyp->currentText();
    if (type == kSingle || type == kMulti) {
        for (int i = 0; i < 6; ++i) {
            if (m_edits[i])
                m_edits[i]->setText(m_options[i]);
            const QString letter = kLetters.mid(i, 1);
            if (type == kSingle && m_radios[i])
                m_radios[i]->setChecked(m_key == letter);
            if (type == kMulti && m_checks[i])
                m_checks[i]->setChecked(m_key.contains(letter));
        }
    } else if (type == kJudge && m_radios[0] && m_radios[1]) {
        m_radios[0]->setChecked(m_key == kTrue);
        m_radios[1]->setChecked(m_key == kFalse);
    } else if (type == kFill) {
        const QStringList blanks = m_key.split(QLatin1Char('|'));
        for (int i = 0; i < 6 && i < blanks.size(); ++i) {
            if (m_edits[i])
                m_edits[i]->setText(blanks.at(i));
        }
    } else if ((type == kReply || type == kComposite) && m_answerArea) {
        m_answerArea->setPlainText(m_key);
    }
}

void SubjectEditor::pickOptionKey()
{
    m_key.clear();
    for (QString& option : m_options)
        option.clear();
    const QString type = ui->cmbQuestyp->currentText();
    if (type == kSingle || type == kMulti) {
        for (int i = 0; i < 6; ++i) {
            m_options[i] = m_edits[i] ? m_edits[i]->text() : QString();
            if (type == kSingle && m_key.isEmpty() && m_radios[i] && m_radios[i]->isChecked())
                m_key = kLetters.mid(i, 1);
            if (type == kMulti && m_checks[i] && m_checks[i]->isChecked())
                m_key += kLetters.at(i);
        }
    } else if (type == kJudge && m_radios[0] && m_radios[1]) {
        if (m_radios[0]->isChecked())
            m_key = kTrue;
        else if (m_radios[1]->isChecked())
            m_key = kFalse;
    } else if (type == kFill) {
        QStringList blanks;
        for (int i = 0; i < 6 && m_edits[i] && !m_edits[i]->text().isEmpty(); ++i)
            blanks << m_edits[i]->text();
        m_key = blanks.join(QLatin1Char('|'));
    } else if ((type == kReply || type == kComposite) && m_answerArea) {
        m_key = m_answerArea->toPlainText();
    }
}

QString SubjectEditor::extract(const QString& html)
{
    static const QRegularExpression paragraph(QStringLiteral("<p .*?>(.*?)</p>"));
    QString paragraphs;
    for (auto it = paragraph.globalMatch(html); it.hasNext();)
        paragraphs += it.next().captured(0);
    const int start = paragraphs.indexOf(QLatin1Char('>'));
    const int end = paragraphs.indexOf(QStringLiteral("</p>"));
    if (start < 0 || end < 0)
        return QString();
    return paragraphs.mid(start + 1, end - start - 1) + paragraphs.mid(end + 4);
}

void SubjectEditor::on_btnSave_clicked()
{
    if (ui->textEdit->toPlainText().isEmpty()) {
        Prompt::warning(this, QStringLiteral("注意"), QStringLiteral("题干不允许为空"));
        return;
    }
    pickOptionKey();
    const QString descript = extract(ui->textEdit->toHtml());
    QList<QVariant> values{descript};
    for (const QString& option : m_options)
        values << option;
    values << m_key << ui->spnCore->value() << ui->txtAttach->text() << ui->txtAnalytic->toPlainText();

    const int rows = m_editMode ? QuestionStore::updateQuestion(m_storeId, m_quesId, values)
                                : QuestionStore::insertQuestion(m_storeId, values,
                                                                ui->cmbQuestyp->currentData().toString());
    if (rows < 1) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("保存失败。"));
        return;
    }
    Prompt::information(this, QStringLiteral("提示"), QStringLiteral("保存成功。"));
    if (m_editMode) {
        mapToSource(descript);
        accept();
        return;
    }
    m_done = true;
    clear();
}

void SubjectEditor::mapToSource(const QString& descript)
{
    const auto set = [this](int column, const QString& text) {
        if (m_items.at(column))
            m_items.at(column)->setText(text);
    };
    set(2, descript);
    for (int i = 0; i < 6; ++i)
        set(3 + i, m_options[i]);
    set(9, m_key);
    set(10, QString::number(ui->spnCore->value(), 'g', 6));
    set(11, ui->txtAttach->text());
    set(12, ui->txtAnalytic->toPlainText());
}

void SubjectEditor::clear()
{
    ui->textEdit->clear();
    ui->txtAnalytic->clear();
    ui->txtAttach->clear();
    for (int i = 0; i < 6; ++i) {
        if (m_radios[i])
            uncheck(m_radios[i]);
        if (m_checks[i])
            m_checks[i]->setChecked(false);
        if (m_edits[i])
            m_edits[i]->clear();
    }
    if (m_answerArea)
        m_answerArea->clear();
}

void SubjectEditor::on_btnUndo_clicked()
{
    ui->textEdit->undo();
}

void SubjectEditor::on_btnRedo_clicked()
{
    ui->textEdit->redo();
}

void SubjectEditor::on_btnCopy_clicked()
{
    ui->textEdit->copy();
}

void SubjectEditor::on_btnCut_clicked()
{
    ui->textEdit->cut();
}

void SubjectEditor::on_btnPast_clicked()
{
    ui->textEdit->paste();
}

void SubjectEditor::setVerticalAlignment(int alignment)
{
    QTextCursor cursor = ui->textEdit->textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat format;
    format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(alignment));
    cursor.mergeCharFormat(format);
}

void SubjectEditor::on_btnSb_clicked()
{
    setVerticalAlignment(QTextCharFormat::AlignSuperScript);
}

void SubjectEditor::on_btnXb_clicked()
{
    setVerticalAlignment(QTextCharFormat::AlignSubScript);
}

void SubjectEditor::on_btnFont_clicked()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ui->textEdit->currentFont(), this);
    if (!ok)
        return;
    QTextCharFormat format;
    format.setFont(font);
    ui->textEdit->mergeCurrentCharFormat(format);
}

void SubjectEditor::on_btnColor_clicked()
{
    const QColor colour = QColorDialog::getColor(Qt::white, this);
    if (!colour.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(colour);
    ui->textEdit->mergeCurrentCharFormat(format);
}

void SubjectEditor::on_btnImage_clicked()
{
    const QString file = Prompt::getOpenFileName(this, QStringLiteral("选择图片文件"), QString(),
                                                 QStringLiteral("图片文件(*.png;*.jpg)"));
    if (file.isEmpty())
        return;
    const QImage image(file);
    if (image.isNull())
        return;
    // The picture travels with the question by its relative name: a local copy shows it
    // here, the service's copy shows it at the terminals.
    const QString relative = SubjectAttach::attachDir + QLatin1Char('/') + QFileInfo(file).fileName();
    QDir().mkpath(SubjectAttach::attachDir);
    FileHelper().copyFile(QFileInfo(file).absoluteFilePath(), QFileInfo(relative).absoluteFilePath());
    DataPipe::sendFile(file, relative);
    QTextImageFormat format;
    format.setName(relative);
    format.setWidth(image.width());
    format.setHeight(image.height());
    ui->textEdit->textCursor().insertImage(format);
}

void SubjectEditor::on_btnSetAttach_clicked()
{
    SubjectAttach picker(this);
    if (picker.exec() == QDialog::Accepted)
        ui->txtAttach->setText(picker.getSelectedFile());
}
