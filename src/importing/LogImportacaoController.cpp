#include "importing/LogImportacaoController.h"

#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QDate>
#include <QTime>


void TLogImportacaoController::grava(TSQLConnection& conexao, const LinhaLogImportacao& linha)
{
    try {
        ExecutaComando(conexao, QStringLiteral("  insert into LOG_IMPORTACAO (DATA_IMPORTACAO, HORA_IMPORTACAO, LOG_ERRO) values ( "
                                  ":pDATA_IMPORTACAO, :pHORA_IMPORTACAO, :pLOG_ERRO)"),
                       {{QStringLiteral(":pDATA_IMPORTACAO"), linha.data},
                        {QStringLiteral(":pHORA_IMPORTACAO"), linha.hora},
                        // an empty text, not a null, as the pass logs when it fails before any file
                        {QStringLiteral(":pLOG_ERRO"), linha.erro.isNull() ? QStringLiteral("") : linha.erro}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Linha do log de importação perdida (%1): %2").arg(erro.mensagem(), linha.erro));
    }
}

LinhaLogImportacao TLogImportacaoController::linha(const QString& Erro)
{
    const QDateTime agora = QDateTime::currentDateTime();
    LinhaLogImportacao linha{agora.date(), agora.time().toString(QStringLiteral("HH:mm:ss")), Erro};
    if (Erro.size() > kLarguraLogErro) {
        // A longer text would make the database refuse the whole row; its start says which
        // record failed, and the file itself stays in the exchange folder.
        linha.erro = Erro.left(kLarguraLogErro);
        escreveLogPrograma(QStringLiteral("Texto do log de importação cortado em %1 de %2 caracteres: %3")
                               .arg(kLarguraLogErro)
                               .arg(Erro.size())
                               .arg(Erro.left(80)));
    }
    return linha;
}

void TLogImportacaoController::GravaLogImportacao(TSQLConnection& conexao, const QString& Erro)
{
    grava(conexao, linha(Erro));
}

bool TLogImportacaoController::ExcluirLog(TSQLConnection& conexao, int Id)
{
    try {
        ExecutaComando(conexao, QStringLiteral("delete from LOG_IMPORTACAO  where id = :pID "), {{QStringLiteral(":pID"), Id}});
        return true;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Exclusão do log de importação falhou: ") + erro.mensagem());
        return false;
    }
}

bool TLogImportacaoController::ExcluirTodos(TSQLConnection& conexao)
{
    try {
        ExecutaComando(conexao, QStringLiteral("delete from LOG_IMPORTACAO"));
        return true;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Exclusão do log de importação falhou: ") + erro.mensagem());
        return false;
    }
}
