#include "papercomposer.h"

#include "kitset.h"
#include "paperdoc.h"
#include "paperkey.h"

#include <QSqlQuery>

namespace {

const QString kMixedBank = QStringLiteral("_mixmode_");
const QString kColumns = QStringLiteral(
    "quesId,quesType,descript,option1,option2,option3,option4,option5,option6,quesKey,score,filePath");

// A bank id becomes part of a table name, so it cannot be bound; only plain ids pass.
bool isBankId(const QString& storeId)
{
    return !KitSet::bankTable(storeId).isEmpty() && storeId != kMixedBank;
}

// Draws pick ids by type; without an index every draw reads the whole bank. The bank's
// own table definition stays as the console made it; dropping the table drops the index.
void ensureTypeIndex(const QSqlDatabase& db, const QString& storeId)
{
    QSqlQuery(db).exec(QStringLiteral("create index if not exists ix_%1_type on %2(quesType)")
                           .arg(storeId, KitSet::bankTable(storeId)));
}

} // namespace

PaperComposer::PaperComposer(const QSqlDatabase& db)
    : m_db(db)
{
}

QDomDocument PaperComposer::composeTemplate(const QString& modeId, const QString& storeId)
{
    QDomElement root = newPaper();

    // The template's own row names its bank; the caller's bank id serves templates
    // without a row, such as a bank's default template.
    QString bank = storeId;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("select storeId from mode_list where modeId=?"));
    query.addBindValue(modeId);
    if (query.exec() && query.next())
        bank = query.value(0).toString();

    if (bank == kMixedBank)
        appendMixed(root, modeId);
    else
        appendTemplate(root, modeId, bank);
    return finish(root.childNodes().count());
}

QDomDocument PaperComposer::composePractice(const QString& storeId, int count)
{
    QDomElement root = newPaper();
    if (!isBankId(storeId) || count < 1)
        return QDomDocument();

    // Draw first, then group by type: the terminal opens a section at every change of type.
    QSqlQuery query(m_db);
    ensureTypeIndex(m_db, storeId);
    // Shuffling only the ids and fetching the chosen rows by key is several times
    // faster than sorting whole rows of a large bank.
    query.prepare(QStringLiteral("select %1 from %2 where quesId in (select quesId from %2 order by random() limit ?)"
                                 " order by quesType, random()")
                      .arg(kColumns, KitSet::bankTable(storeId)));
    query.addBindValue(count);
    if (!query.exec())
        return QDomDocument();
    return finish(appendQuestions(root, query, storeId, -1).count);
}

PaperComposer::Drawn PaperComposer::appendTemplate(QDomElement& parent, const QString& modeId,
                                                   const QString& storeId)
{
    if (!isBankId(storeId))
        return {};
    return modeId == storeId ? appendDefault(parent, storeId) : appendOrdinary(parent, modeId, storeId);
}

PaperComposer::Drawn PaperComposer::appendOrdinary(QDomElement& parent, const QString& modeId,
                                                   const QString& storeId)
{
    QSqlQuery rows(m_db);
    rows.prepare(QStringLiteral("select quesType,amount,score from mode_param where modeId=? and amount>0"
                                " order by quesType"));
    rows.addBindValue(modeId);
    if (!rows.exec())
        return {};

    ensureTypeIndex(m_db, storeId);
    Drawn total;
    QSqlQuery draw(m_db);
    draw.prepare(QStringLiteral("select %1 from %2 where quesId in (select quesId from %2 where quesType=?"
                                " order by random() limit ?) order by random()")
                     .arg(kColumns, KitSet::bankTable(storeId)));
    while (rows.next()) {
        draw.addBindValue(rows.value(0).toString());
        draw.addBindValue(rows.value(1).toInt());
        if (!draw.exec())
            continue;
        const Drawn drawn = appendQuestions(parent, draw, storeId, qMax(0.0, rows.value(2).toDouble()));
        total.count += drawn.count;
        total.score += drawn.score;
    }
    return total;
}

PaperComposer::Drawn PaperComposer::appendDefault(QDomElement& parent, const QString& storeId)
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("select %1 from %2 order by quesType,quesId").arg(kColumns, KitSet::bankTable(storeId))))
        return {};
    return appendQuestions(parent, query, storeId, -1);
}

void PaperComposer::appendMixed(QDomElement& root, const QString& modeId)
{
    // Members in the order they were added; members whose template is gone drop out.
    QSqlQuery members(m_db);
    members.prepare(QStringLiteral("select b.modeId,b.storeId,b.modeName from mode_part a"
                                   " join mode_list b on b.modeId=a.partid where a.modeid=? order by a.rowid"));
    members.addBindValue(modeId);
    if (!members.exec())
        return;
    while (members.next()) {
        QDomElement heading = m_doc.createElement(PaperDoc::kPart);
        heading.setAttribute(PaperDoc::kType, PaperDoc::kPartType);
        QDomElement title = m_doc.createElement(PaperDoc::kTitle);
        title.appendChild(m_doc.createTextNode(members.value(2).toString()));
        heading.appendChild(title);
        root.appendChild(heading);

        const Drawn drawn = appendTemplate(root, members.value(0).toString(), members.value(1).toString());
        if (drawn.count == 0)
            root.removeChild(heading);
        else
            heading.setAttribute(PaperDoc::kScore, PaperDoc::number(drawn.score));
    }
}

PaperComposer::Drawn PaperComposer::appendQuestions(QDomElement& parent, QSqlQuery& query,
                                                    const QString& storeId, double fixedScore)
{
    Drawn drawn;
    while (query.next()) {
        const QString type = query.value(1).toString();
        const double score = fixedScore >= 0 ? fixedScore : qMax(0.0, query.value(10).toDouble());
        QDomElement q = m_doc.createElement(PaperDoc::kQuestion);
        q.setAttribute(PaperDoc::kId, query.value(0).toString());
        q.setAttribute(PaperDoc::kStore, storeId);
        q.setAttribute(PaperDoc::kType, type);
        q.setAttribute(PaperDoc::kScore, PaperDoc::number(score));
        q.setAttribute(PaperDoc::kFile, query.value(11).toString());

        // The question text is rich text and travels as the text of its element.
        QDomElement text = m_doc.createElement(PaperDoc::kText);
        text.appendChild(m_doc.createTextNode(query.value(2).toString()));
        q.appendChild(text);
        QString key = query.value(9).toString();
        if (type == QLatin1String("1") || type == QLatin1String("2")) {
            // Empty options are left out and letters are positional.
            QStringList bankOptions;
            for (int column = 3; column <= 8; ++column)
                bankOptions << query.value(column).toString();
            for (const QString& option : PaperKey::paperOptions(bankOptions)) {
                QDomElement element = m_doc.createElement(PaperDoc::kOption);
                element.appendChild(m_doc.createTextNode(option));
                q.appendChild(element);
            }
            key = PaperKey::paperKey(key, bankOptions);
        }
        q.setAttribute(PaperDoc::kKey, key);
        parent.appendChild(q);
        ++drawn.count;
        drawn.score += score;
    }
    return drawn;
}

QDomElement PaperComposer::newPaper()
{
    m_doc = QDomDocument();
    QDomElement root = m_doc.createElement(PaperDoc::kRoot);
    m_doc.appendChild(root);
    return root;
}

QDomDocument PaperComposer::finish(int count)
{
    return count > 0 ? m_doc : QDomDocument();
}
