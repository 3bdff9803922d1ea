#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStandardItem;

namespace Console {

namespace Ui {
class SubjectEditor;
}

// Writes one question of a bank: rich question text, the answer zone of its type,
// score, attachment and explanation. Empty, it saves new questions one after another;
// bound to a listed row, it changes that question and writes the result back to the row.
class SubjectEditor : public QDialog
{
    Q_OBJECT
public:
    explicit SubjectEditor(const QString& storeId, QWidget* parent = nullptr);
    ~SubjectEditor() override;

    // The 13 items of a question list row: 题号, 题型 name, 题干, 选项A…F, 答案, 分数, 附件, 题目解析.
    void bindSubject(const QList<QStandardItem*>& items);
    // True once a new question was saved.
    bool isDone() const { return m_done; }

private slots:
    void on_btnSave_clicked();
    void on_cmbQuestyp_currentIndexChanged(int index);
    void on_btnUndo_clicked();
    void on_btnRedo_clicked();
    void on_btnCopy_clicked();
    void on_btnCut_clicked();
    void on_btnPast_clicked();
    void on_btnSb_clicked();
    void on_btnXb_clicked();
    void on_btnFont_clicked();
    void on_btnColor_clicked();
    void on_btnImage_clicked();
    void on_btnSetAttach_clicked();

private:
    void buildAnswerZone();
    void fillAnswerZone();
    void pickOptionKey();
    // The values a save writes, by QuestionStore::editorFields().
    QList<QVariant> shownValues();
    // False, after telling why, when a blank holds the blank separator "|".
    bool blanksAreSeparable();
    void saveChanges(const QList<QVariant>& values);
    // Writes the stored texts back into the bound row.
    void mapToSource(const QStringList& stored);
    void clear();
    void setVerticalAlignment(int alignment);

    Ui::SubjectEditor* ui;
    QString m_storeId;
    QString m_quesId;
    QString m_options[6];
    QString m_key;
    bool m_editMode = false;
    bool m_done = false;
    QList<QStandardItem*> m_items;
    // Edit mode: the question's stored texts, and the values the form showed for them.
    QStringList m_stored;
    QList<QVariant> m_shown;
    QRadioButton* m_radios[6] = {};
    QCheckBox* m_checks[6] = {};
    QLineEdit* m_edits[6] = {};
    QPlainTextEdit* m_answerArea = nullptr;
};

} // namespace Console
