#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStandardItem;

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
    // The question text as stored: the first paragraph's inner HTML, later paragraphs whole.
    static QString extract(const QString& html);
    void mapToSource(const QString& descript);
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
    QRadioButton* m_radios[6] = {};
    QCheckBox* m_checks[6] = {};
    QLineEdit* m_edits[6] = {};
    QPlainTextEdit* m_answerArea = nullptr;
};
