/*
 * Edits one question of a bank in a dialog: the rich-text question body, an answer zone rebuilt
 * for the chosen question type, the score, the attachment and the explanation. buildAnswerZone
 * creates the zone's widgets and keeps pointers to them in the fixed arrays m_radios, m_checks and
 * m_edits and in m_answerArea. fillAnswerZone copies m_options and m_key into those widgets, and
 * pickOptionKey reads them back; shownValues packs the whole form in QuestionStore::editorFields()
 * order. In edit mode, bindSubject loads the stored question and keeps a snapshot of shownValues
 * in m_shown, and saveChanges writes only the fields that differ from that snapshot. A new
 * question is inserted, and the form is then cleared for the next one.
 */
#include "subjecteditor.h"
#include "ui_subjecteditor.h"

#include "common.h"
#include "datapipe.h"
#include "filehelper.h"
#include "prompt.h"
#include "questionstore.h"
#include "questiontext.h"
#include "screenfit.h"
#include "servicealert.h"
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
#include <QStandardItem>
#include <QTextCharFormat>
#include <QTextImageFormat>

namespace Console {

namespace {
// Type names that fillAnswerZone and pickOptionKey compare with the combo box's current text; a
// type whose text matches none of them gets no answer widgets filled or read.
const QString kSingle = QStringLiteral("单选题");
const QString kMulti = QStringLiteral("多选题");
const QString kJudge = QStringLiteral("判断题");
const QString kFill = QStringLiteral("填空题");
const QString kReply = QStringLiteral("问答题");
const QString kComposite = QStringLiteral("综合题");
// Option row i maps to letter i, so a checked third box adds "C" to the key.
const QString kLetters = QStringLiteral("ABCDEF");
// The keys stored for the first and second radio of the two-button zone; they are written to and
// compared with m_key.
const QString kTrue = QStringLiteral("对");
const QString kFalse = QStringLiteral("错");

// Unchecks a radio button even when it is the checked one of its exclusive group.
void uncheck(QRadioButton* button)
{
    // With auto-exclusive on, Qt refuses to uncheck the checked button of its group, so
    // exclusivity is turned off just for this call.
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
    ScreenFit::fit(this);
    // Enables the undo stack that on_btnUndo_clicked and on_btnRedo_clicked walk.
    ui->textEdit->setUndoRedoEnabled(true);
    // Filling the box can change its index and so reach buildAnswerZone through the auto-connected
    // slot.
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
    // QFormLayout::removeRow deletes the row's widgets, so the pointers kept in the arrays dangle
    // until they are reset below. After the reset, fill and read see null for every widget this
    // type did not build.
    while (ui->answerZoneLayout->rowCount() > 0)
        ui->answerZoneLayout->removeRow(0);
    for (int i = 0; i < 6; ++i) {
        m_radios[i] = nullptr;
        m_checks[i] = nullptr;
        m_edits[i] = nullptr;
    }
    m_answerArea = nullptr;

    // The zone is chosen by the type's data code. Any code not handled below leaves the zone empty
    // and every pointer null, so nothing answer-related is filled or read.
    const QString code = ui->cmbQuestyp->currentData().toString();
    // Codes 1 and 2 share six line edits; code 1 pairs each with a radio button and code 2 with a
    // check box.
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
        // Only m_radios[0] and m_radios[1] are set, in a single row; they stand for kTrue and
        // kFalse.
        m_radios[0] = new QRadioButton(kTrue, row);
        m_radios[1] = new QRadioButton(kFalse, row);
        layout->addWidget(m_radios[0]);
        layout->addWidget(m_radios[1]);
        layout->addStretch();
        ui->answerZoneLayout->addRow(row);
    } else if (code == QLatin1String("4")) {
        // Six line edits, numbered 1 to 6, one per blank.
        for (int i = 0; i < 6; ++i) {
            m_edits[i] = new QLineEdit(ui->frmAnswerZone);
            ui->answerZoneLayout->addRow(new QLabel(QString::number(i + 1), ui->frmAnswerZone), m_edits[i]);
        }
    } else if (code == QLatin1String("6") || code == QLatin1String("8") || code == QLatin1String("9")) {
        // Codes 6, 8 and 9 get one plain-text area for the whole answer.
        m_answerArea = new QPlainTextEdit(ui->frmAnswerZone);
        m_answerArea->setStyleSheet(QStringLiteral("background-color:white;"));
        ui->answerZoneLayout->addRow(new QLabel(QStringLiteral("答案:"), ui->frmAnswerZone), m_answerArea);
    }
}

void SubjectEditor::bindSubject(const QList<QStandardItem*>& items)
{
    // Fewer than 13 items, or a null id item, leaves the editor in new-question mode.
    if (items.size() < 13 || !items.at(0))
        return;
    m_editMode = true;
    m_items = items;
    m_quesId = items.at(0)->text();
    // The type is locked while editing because the stored key is written in that type's form.
    ui->cmbQuestyp->setEnabled(false);

    // The question is read afresh: the list may be stale and shows 题干 as plain text.
    QString typeCode;
    // The box is filled again if the constructor's attempt left it empty. With still no types, or
    // if the load fails, the index stays -1.
    if (ui->cmbQuestyp->count() == 0)
        Common::bindQuestypeBox(ui->cmbQuestyp);
    const int index = ui->cmbQuestyp->count() > 0 && QuestionStore::load(m_storeId, m_quesId, &m_stored, &typeCode)
                          ? ui->cmbQuestyp->findData(typeCode)
                          : -1;
    if (index < 0) {
        // Saving what did not load would write empty fields over the stored ones.
        ui->btnSave->setEnabled(false);
        ui->labNotice->setText(QStringLiteral("题目数据未能从考试服务读取，编辑器为只读，不能保存。请在服务可用时关闭后重新打开。"));
        ui->labNotice->setVisible(true);
        // m_shown stays empty, and on_btnSave_clicked also reads that as read-only.
        return;
    }
    // m_stored follows the order of shownValues: 0 is the body HTML, 1 to 6 the options, 7 the
    // key, 8 the score, 9 the attachment and 10 the explanation.
    for (int i = 0; i < 6; ++i)
        m_options[i] = m_stored.at(1 + i);
    m_key = m_stored.at(7);
    ui->textEdit->setHtml(m_stored.at(0));
    ui->spnCore->setValue(m_stored.at(8).toDouble());
    ui->txtAttach->setText(m_stored.at(9));
    ui->txtAnalytic->setPlainText(m_stored.at(10));
    // setCurrentIndex on the current index emits nothing, so the zone is rebuilt directly in that
    // case; otherwise the slot rebuilds it. Either way the zone exists before fillAnswerZone runs.
    if (index == ui->cmbQuestyp->currentIndex())
        buildAnswerZone();
    else
        ui->cmbQuestyp->setCurrentIndex(index);
    fillAnswerZone();
    // The snapshot is taken after filling, so it holds the form's own rendering of each value,
    // such as a rounded score or reformatted HTML. saveChanges compares against this snapshot, not
    // against m_stored.
    m_shown = shownValues();
}

void SubjectEditor::fillAnswerZone()
{
    // Branches on the display text, while buildAnswerZone branches on the data code.
    const QString type = ui->cmbQuestyp->currentText();
    if (type == kSingle || type == kMulti) {
        for (int i = 0; i < 6; ++i) {
            if (m_edits[i])
                m_edits[i]->setText(m_options[i]);
            const QString letter = kLetters.mid(i, 1);
            // A single-choice key must equal the letter exactly; a multi-choice key only needs to
            // contain it, so "AC" checks A and C.
            if (type == kSingle && m_radios[i])
                m_radios[i]->setChecked(m_key == letter);
            if (type == kMulti && m_checks[i])
                m_checks[i]->setChecked(m_key.contains(letter));
        }
    } else if (type == kJudge && m_radios[0] && m_radios[1]) {
        m_radios[0]->setChecked(m_key == kTrue);
        m_radios[1]->setChecked(m_key == kFalse);
    } else if (type == kFill) {
        // Blanks are separated by "|", so "x|y" puts x in the first edit and y in the second; any
        // parts past six are ignored.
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
    // Options and key are cleared first, so a type without options saves six empty options.
    m_key.clear();
    for (QString& option : m_options)
        option.clear();
    const QString type = ui->cmbQuestyp->currentText();
    if (type == kSingle || type == kMulti) {
        for (int i = 0; i < 6; ++i) {
            m_options[i] = m_edits[i] ? m_edits[i]->text() : QString();
            // Once m_key is set, later checked radios are ignored, so the first checked radio
            // wins.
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
        // Reading stops at the first empty blank: blanks "a", "" and "c" give the key "a", and "c"
        // is dropped.
        for (int i = 0; i < 6 && m_edits[i] && !m_edits[i]->text().isEmpty(); ++i)
            blanks << m_edits[i]->text();
        m_key = blanks.join(QLatin1Char('|'));
    } else if ((type == kReply || type == kComposite) && m_answerArea) {
        m_key = m_answerArea->toPlainText();
    }
}

QList<QVariant> SubjectEditor::shownValues()
{
    pickOptionKey();
    // The body goes through QuestionText::fromHtml before it is compared or saved.
    QList<QVariant> values{QuestionText::fromHtml(ui->textEdit->toHtml())};
    for (const QString& option : m_options)
        values << option;
    values << m_key << ui->spnCore->value() << ui->txtAttach->text() << ui->txtAnalytic->toPlainText();
    return values;
}

bool SubjectEditor::blanksAreSeparable()
{
    // Only blanks are joined with "|", so only they can be broken by it.
    if (ui->cmbQuestyp->currentText() != kFill)
        return true;
    for (const QLineEdit* blank : m_edits) {
        if (blank && blank->text().contains(QLatin1Char('|'))) {
            Prompt::warning(this, QStringLiteral("注意"),
                            QStringLiteral("填空题的答案不能包含“|”：它用来分隔各个空。"));
            return false;
        }
    }
    return true;
}

void SubjectEditor::on_btnSave_clicked()
{
    // m_shown is empty in edit mode only when bindSubject failed to load the question.
    if (m_editMode && m_shown.isEmpty())
        return;   // the question did not load: read-only
    if (ui->textEdit->toPlainText().isEmpty()) {
        Prompt::warning(this, QStringLiteral("注意"), QStringLiteral("题干不允许为空"));
        return;
    }
    // An empty data code means the types were not read, and an insert needs the code.
    if (!m_editMode && ui->cmbQuestyp->currentData().toString().isEmpty()) {
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("题型未能从考试服务读取，不能保存。请在服务可用时重新打开编辑器。"));
        return;
    }
    // Checked before shownValues joins the blanks into the key.
    if (!blanksAreSeparable())
        return;
    const QList<QVariant> values = shownValues();
    if (m_editMode) {
        saveChanges(values);
        return;
    }
    // A count below 1 is a failure; the form is kept so the typed question is not lost.
    if (QuestionStore::insertQuestion(m_storeId, values, ui->cmbQuestyp->currentData().toString()) < 1) {
        ServiceAlert::actionFailed(this, QStringLiteral("保存失败。"));
        return;
    }
    Prompt::information(this, QStringLiteral("提示"), QStringLiteral("保存成功。"));
    m_done = true;
    // clear keeps the type, its answer widgets and the score, ready for the next question of the
    // same kind.
    clear();
}

void SubjectEditor::saveChanges(const QList<QVariant>& values)
{
    // Only what the operator changed is written: a value shown rounded (a score of
    // 0.125 shows 0.13) or reformatted by the editor keeps its stored form.
    const QStringList allFields = QuestionStore::editorFields();
    QStringList fields;
    QList<QVariant> changed;
    QStringList stored = m_stored;
    for (int i = 0; i < values.size(); ++i) {
        // Fields are compared by index against the snapshot, so values and m_shown must share the
        // editorFields() order.
        if (values.at(i) == m_shown.at(i))
            continue;
        fields << allFields.at(i);
        changed << values.at(i);
        // The score is stored with six significant digits, so 2.5 becomes "2.5" and 3.0 becomes
        // "3". Unchanged fields keep their stored text.
        stored[i] = i == 8 ? QString::number(values.at(i).toDouble(), 'g', 6) : values.at(i).toString();
    }
    // When nothing changed, no update is sent, yet success is reported and the dialog is accepted.
    if (!fields.isEmpty() && QuestionStore::updateQuestion(m_storeId, m_quesId, fields, changed) < 1) {
        ServiceAlert::actionFailed(this, QStringLiteral("保存失败。"));
        return;
    }
    Prompt::information(this, QStringLiteral("提示"), QStringLiteral("保存成功。"));
    // The row is updated only after the service accepted the change.
    mapToSource(stored);
    accept();
}

void SubjectEditor::mapToSource(const QStringList& stored)
{
    // Null items in the bound row are skipped.
    const auto set = [this](int column, const QString& text) {
        if (m_items.at(column))
            m_items.at(column)->setText(text);
    };
    set(2, QuestionText::plain(stored.at(0)));
    if (m_items.at(2))
        m_items.at(2)->setData(stored.at(0), QuestionStore::storedTextRole);
    // Columns 3 to 8 take the options, and 9 to 12 the key, score, attachment and explanation.
    for (int i = 0; i < 6; ++i)
        set(3 + i, stored.at(1 + i));
    set(9, stored.at(7));
    set(10, stored.at(8));
    set(11, stored.at(9));
    set(12, stored.at(10));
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
    // Without a selection nothing changes; merging keeps the selection's other formatting.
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
    // The dialog starts from the cursor's font, and cancelling leaves the text unchanged.
    const QFont font = QFontDialog::getFont(&ok, ui->textEdit->currentFont(), this);
    if (!ok)
        return;
    QTextCharFormat format;
    format.setFont(font);
    ui->textEdit->mergeCurrentCharFormat(format);
}

void SubjectEditor::on_btnColor_clicked()
{
    // An invalid colour means the dialog was cancelled.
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
    // The size is checked before anything is uploaded.
    if (QFileInfo(file).size() > Common::uploadLimit) {
        Prompt::warning(this, QStringLiteral("提示"), Common::uploadTooLarge(QFileInfo(file).fileName()));
        return;
    }
    // A picture the service did not take would show here but never at the terminals.
    if (!DataPipe::sendFile(file, relative)) {
        Prompt::warning(this, QStringLiteral("提示"), Common::uploadRefused(QFileInfo(file).fileName()));
        return;
    }
    // The local copy is made only after the service took the file, and under the same relative
    // name.
    QDir().mkpath(SubjectAttach::attachDir);
    FileHelper().copyFile(QFileInfo(file).absoluteFilePath(), QFileInfo(relative).absoluteFilePath());
    QTextImageFormat format;
    // The document stores the relative name, and the image is shown at its own pixel size.
    format.setName(relative);
    format.setWidth(image.width());
    format.setHeight(image.height());
    ui->textEdit->textCursor().insertImage(format);
}

void SubjectEditor::on_btnSetAttach_clicked()
{
    SubjectAttach picker(this);
    // Only an accepted picker replaces the attachment name.
    if (picker.exec() == QDialog::Accepted)
        ui->txtAttach->setText(picker.getSelectedFile());
}

} // namespace Console
