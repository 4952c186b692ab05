#include "schema/Ddl.h"

#include "session/Dialeto.h"

QString tipoDaColunaSql(const ColunaDdl& coluna, const Dialeto& dialeto)
{
    switch (coluna.tipo) {
    case TipoColuna::Inteiro:
        return dialeto.tipoInteiro();
    case TipoColuna::Decimal:
        return dialeto.tipoDecimal();
    case TipoColuna::Texto:
        return QStringLiteral("VARCHAR(%1)").arg(coluna.tamanho > 0 ? coluna.tamanho : 50);
    case TipoColuna::Data:
        return QStringLiteral("DATE");
    }
    return {};
}

namespace {

ColunaDdl chaveGerada()
{
    return {QStringLiteral("ID"), TipoColuna::Inteiro, 0, true, true};
}

ColunaDdl chaveInformada()
{
    return {QStringLiteral("ID"), TipoColuna::Inteiro, 0, true, false};
}

ColunaDdl inteiro(const char* nome)
{
    return {QString::fromLatin1(nome), TipoColuna::Inteiro, 0, false, false};
}

ColunaDdl decimal(const char* nome)
{
    return {QString::fromLatin1(nome), TipoColuna::Decimal, 0, false, false};
}

ColunaDdl texto(const char* nome, int tamanho)
{
    return {QString::fromLatin1(nome), TipoColuna::Texto, tamanho, false, false};
}

ColunaDdl data(const char* nome)
{
    return {QString::fromLatin1(nome), TipoColuna::Data, 0, false, false};
}

}  // namespace

QString criaTabelaSql(const TabelaDdl& tabela, const Dialeto& dialeto)
{
    QStringList definicoes;
    QStringList chaves;
    for (const ColunaDdl& coluna : tabela.colunas) {
        QString definicao = coluna.nome + u' ' + tipoDaColunaSql(coluna, dialeto);
        if (coluna.gerada)
            definicao += dialeto.chaveGerada();
        if (coluna.chave) {
            definicao += QStringLiteral(" NOT NULL");
            chaves << coluna.nome;
        }
        definicoes << definicao;
    }
    if (!chaves.isEmpty())
        definicoes << QStringLiteral("PRIMARY KEY (") + chaves.join(QStringLiteral(", ")) + u')';
    return QStringLiteral("CREATE TABLE ") + tabela.nome + QStringLiteral(" (") +
           definicoes.join(QStringLiteral(", ")) + u')';
}

const std::vector<TabelaDdl>& tabelasSemValueObject()
{
    static const std::vector<TabelaDdl> tabelas = {
        {QStringLiteral("LOG_IMPORTACAO"),
         {chaveGerada(), data("DATA_IMPORTACAO"), texto("HORA_IMPORTACAO", 8), texto("LOG_ERRO", 1000)}},
        {QStringLiteral("INTEGRACAO_PDV"),
         {chaveGerada(), texto("IDENTIFICA", 100), data("DATA_INTEGRACAO"), texto("HORA_INTEGRACAO", 8)}},
        {QStringLiteral("UNIDADE_PRODUTO"),
         {chaveInformada(), texto("NOME", 10), texto("DESCRICAO", 250), texto("PODE_FRACIONAR", 1)}},
        {QStringLiteral("FICHA_TECNICA"),
         {chaveGerada(), inteiro("ID_PRODUTO"), inteiro("ID_PRODUTO_FILHO"), decimal("QUANTIDADE")}},
        {QStringLiteral("PRODUTO_TAMANHO"), {chaveInformada(), texto("CODIGO", 10)}},
        {QStringLiteral("SITUACAO_PESSOA"),
         {chaveInformada(), texto("NOME", 20), texto("DESCRICAO", 250)}},
        {QStringLiteral("OPVD_VARIACAO"),
         {chaveGerada(), inteiro("ID_OPVD"), inteiro("ID_COR"), texto("CODIGO_TAMANHO", 10), decimal("QUANTIDADE")}},
    };
    return tabelas;
}
