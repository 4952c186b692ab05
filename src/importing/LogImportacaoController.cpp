#include "importing/LogImportacaoController.h"

#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QDate>
#include <QTime>

#include <vector>

namespace {

struct LinhaAdiada {
    QDate data;
    QString hora;
    QString erro;
};

bool adiando = false;
bool retendo = false;
std::vector<LinhaAdiada>& adiadas()
{
    static std::vector<LinhaAdiada> linhas;
    return linhas;
}
std::vector<LinhaAdiada>& retidas()
{
    static std::vector<LinhaAdiada> linhas;
    return linhas;
}

void grava(const LinhaAdiada& linha)
{
    try {
        ExecutaSql(QStringLiteral("  insert into LOG_IMPORTACAO (DATA_IMPORTACAO, HORA_IMPORTACAO, LOG_ERRO) values ( "
                                  ":pDATA_IMPORTACAO, :pHORA_IMPORTACAO, :pLOG_ERRO)"),
                   {{QStringLiteral(":pDATA_IMPORTACAO"), linha.data},
                    {QStringLiteral(":pHORA_IMPORTACAO"), linha.hora},
                    // an empty text, not a null, as the pass logs when it fails before any file
                    {QStringLiteral(":pLOG_ERRO"), linha.erro.isNull() ? QStringLiteral("") : linha.erro}})
            ->finish();
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Linha do log de importação perdida (%1): %2").arg(erro.mensagem(), linha.erro));
    }
}

}  // namespace

void TLogImportacaoController::GravaLogImportacao(const QString& Erro)
{
    const QDateTime agora = QDateTime::currentDateTime();
    LinhaAdiada linha{agora.date(), agora.time().toString(QStringLiteral("HH:mm:ss")), Erro};
    if (Erro.size() > kLarguraLogErro) {
        // A longer text would make the database refuse the whole row; its start says which
        // record failed, and the file itself stays in the exchange folder.
        linha.erro = Erro.left(kLarguraLogErro);
        escreveLogPrograma(QStringLiteral("Texto do log de importação cortado em %1 de %2 caracteres: %3")
                               .arg(kLarguraLogErro)
                               .arg(Erro.size())
                               .arg(Erro.left(80)));
    }
    if (adiando)
        adiadas().push_back(std::move(linha));
    else if (retendo)
        retidas().push_back(std::move(linha));
    else
        grava(linha);
}

bool TLogImportacaoController::ExcluirLog(int Id)
{
    try {
        ExecutaSql(QStringLiteral("delete from LOG_IMPORTACAO  where id = :pID "), {{QStringLiteral(":pID"), Id}})->finish();
        return true;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Exclusão do log de importação falhou: ") + erro.mensagem());
        return false;
    }
}

bool TLogImportacaoController::ExcluirTodos()
{
    try {
        ExecutaSql(QStringLiteral("delete from LOG_IMPORTACAO"))->finish();
        return true;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Exclusão do log de importação falhou: ") + erro.mensagem());
        return false;
    }
}

void TLogImportacaoController::adiaGravacoes()
{
    adiando = true;
}

void TLogImportacaoController::gravaAdiadas()
{
    adiando = false;
    std::vector<LinhaAdiada> linhas;
    linhas.swap(adiadas());
    for (LinhaAdiada& linha : linhas) {
        if (retendo)
            retidas().push_back(std::move(linha));
        else
            grava(linha);
    }
}

void TLogImportacaoController::retem()
{
    retendo = true;
}

QStringList TLogImportacaoController::textosRetidos()
{
    QStringList textos;
    for (const LinhaAdiada& linha : retidas())
        textos << linha.erro;
    return textos;
}

void TLogImportacaoController::liberaRetidas(bool gravar)
{
    retendo = false;
    std::vector<LinhaAdiada> linhas;
    linhas.swap(retidas());
    if (gravar) {
        for (const LinhaAdiada& linha : linhas)
            grava(linha);
    }
}
