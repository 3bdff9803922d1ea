#include "templatecatalog.h"

#include "common.h"
#include "datapipe.h"
#include "kitset.h"

#include <QStandardItemModel>

namespace {
enum ParamColumn { QuesType = 0, Name, Available, Amount, Score, SumScore };

QString text(const QStandardItemModel* model, int row, int column)
{
    return model->index(row, column).data().toString();
}
}

QString TemplateCatalog::mixedStoreId()
{
    return QStringLiteral("_mixmode_");
}

QString TemplateCatalog::scoreText(double value)
{
    return QString::number(value, 'g', 6);
}

QStringList TemplateCatalog::resetParamStatements(const QString& modeId, const QString& storeId)
{
    return {QStringLiteral("delete from mode_param where modeid='%1'").arg(KitSet::sqlText(modeId)),
            QStringLiteral("insert into mode_param(modeId,quesType,acount,amount,score,sumscore) select '%1',"
                           "questype,count(*) as acount,count(*) as amount,sum(score)/count(*) as score,sum(score)"
                           " from store_%2 group by questype")
                .arg(KitSet::sqlText(modeId), storeId)};
}

QString TemplateCatalog::insertTemplateStatement(const QString& modeId, const QString& name, const QString& storeId)
{
    return QStringLiteral("insert into mode_list(modeid,modename,storeid) values('%1','%2','%3')")
        .arg(KitSet::sqlText(modeId), KitSet::sqlText(name), KitSet::sqlText(storeId));
}

QStringList TemplateCatalog::deleteTemplateStatements(const QString& modeId)
{
    const QString id = KitSet::sqlText(modeId);
    return {QStringLiteral("delete from mode_list where modeid='%1'").arg(id),
            QStringLiteral("delete from mode_param where modeid='%1'").arg(id)};
}

QString TemplateCatalog::ordinaryParamsQuery(const QString& modeId)
{
    return QStringLiteral("select a.*,b.name from mode_param a inner join code_questionType b on a.quesType=b.code"
                          " where a.modeid='%1'")
        .arg(KitSet::sqlText(modeId));
}

QString TemplateCatalog::mixedMembersQuery(const QString& modeId)
{
    return QStringLiteral("select a.modeid,a.modename,a.totalscore from mode_list a inner join mode_part b"
                          " on a.modeid=b.partid where b.modeid='%1'")
        .arg(KitSet::sqlText(modeId));
}

QString TemplateCatalog::defaultParamsQuery(const QString& storeId)
{
    // Bank ids name a table here, so they cannot be quoted; they are made by createUuid.
    return QStringLiteral("select a.*,b.name from (select questype,count(*) as acount,count(*) as amount,0 as score,"
                          "sum(score) as sumscore from store_%1 group by questype) a inner join code_questionType b"
                          " on a.questype=b.code")
        .arg(storeId);
}

double TemplateCatalog::recalculate(QStandardItemModel* params)
{
    double total = 0;
    for (int row = 0; row < params->rowCount(); ++row) {
        int amount = text(params, row, Amount).toInt();
        const int available = text(params, row, Available).toInt();
        const double score = text(params, row, Score).toDouble();
        if (available < amount) {
            amount = available;
            params->setData(params->index(row, Amount), QString::number(amount));
        }
        const double sum = amount * score;
        params->setData(params->index(row, SumScore), scoreText(sum));
        total += sum;
    }
    return total;
}

QStringList TemplateCatalog::paramUpdateStatements(QStandardItemModel* params, const QString& modeId)
{
    QStringList statements;
    for (int row = 0; row < params->rowCount(); ++row) {
        const int amount = text(params, row, Amount).toInt();
        const double score = text(params, row, Score).toDouble();
        const double sum = amount * score;
        params->setData(params->index(row, SumScore), scoreText(sum));
        statements << QStringLiteral("update mode_param set amount=%1,score=%2,sumscore=%3 where modeid='%4'"
                                     " and questype='%5'")
                          .arg(QString::number(amount), scoreText(score), scoreText(sum), KitSet::sqlText(modeId),
                               KitSet::sqlText(text(params, row, QuesType)));
    }
    return statements;
}

QString TemplateCatalog::templateUpdateStatement(const QString& modeId, const QString& name, const QString& totalText)
{
    // The total is put into the text unquoted, so only a number may stand there.
    bool isNumber = false;
    const double total = totalText.toDouble(&isNumber);
    return QStringLiteral("update mode_list set modeName='%1',totalScore=%2 where modeid='%3'")
        .arg(KitSet::sqlText(name), scoreText(isNumber ? total : 0), KitSet::sqlText(modeId));
}

QStringList TemplateCatalog::addMemberStatements(const QString& modeId, const QStringList& memberIds)
{
    QStringList statements;
    for (const QString& member : memberIds)
        statements << QStringLiteral("insert into mode_part(modeid,partid) values('%1','%2')")
                          .arg(KitSet::sqlText(modeId), KitSet::sqlText(member));
    return statements;
}

QStringList TemplateCatalog::removeMemberStatements(const QString& modeId, const QStringList& memberIds)
{
    QStringList statements;
    for (const QString& member : memberIds)
        statements << QStringLiteral("delete from mode_part where partid='%1' and modeid='%2'")
                          .arg(KitSet::sqlText(member), KitSet::sqlText(modeId));
    return statements;
}

QString TemplateCatalog::fixedPaperPath(const QString& modeId, const QString& paperId)
{
    return QStringLiteral("./exampaper/%1/%2.ep").arg(modeId, paperId);
}

bool TemplateCatalog::fixPaper(const QString& modeId, const QString& storeId, const QString& name, double total)
{
    const QString paperId = Common::createUuid();
    // The row is written only for a paper that was stored, so the list never
    // offers a paper that cannot be opened.
    if (DataPipe::createPaper(modeId, storeId, fixedPaperPath(modeId, paperId)).isNull())
        return false;
    return DataPipe::execCommand(QStringLiteral("insert into mode_paper(paperid,papername,modeid,storeid,score)"
                                                " values('%1','%2','%3','%4',%5)")
                                     .arg(paperId, KitSet::sqlText(name), KitSet::sqlText(modeId),
                                          KitSet::sqlText(storeId), scoreText(total)))
           > 0;
}

bool TemplateCatalog::deleteFixedPaper(const QString& modeId, const QString& paperId)
{
    if (DataPipe::execCommand(QStringLiteral("delete from mode_paper where paperId='%1'").arg(KitSet::sqlText(paperId))) < 1)
        return false;
    DataPipe::deleteFile(fixedPaperPath(modeId, paperId));
    return true;
}
