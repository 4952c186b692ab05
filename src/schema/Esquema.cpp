#include "schema/Esquema.h"

#include "platform/Erro.h"
#include "schema/ConfiguracaoVO.h"
#include "schema/EmpresaVO.h"
#include "schema/GrupoTributarioVO.h"
#include "schema/GrupoVO.h"
#include "schema/ItensMovInternaVO.h"
#include "schema/MovInternaVO.h"
#include "schema/OrcamentoPedidoVendaCabVO.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/ParametrosVO.h"
#include "schema/PessoaEnderecoVO.h"
#include "schema/PessoaVO.h"
#include "schema/ProdutoEmpresaAltVO.h"
#include "schema/ProdutoEmpresaVO.h"
#include "schema/ProdutoLocalVO.h"
#include "schema/ProdutoVO.h"
#include "schema/TotalTipoPgtoVO.h"
#include "schema/VersaoBancoVO.h"

#include <algorithm>

namespace {

ColunaDdl colunaDaPropriedade(const TDescritor& descritor, const TPropriedade& propriedade,
                              const TColumn& coluna)
{
    switch (propriedade.Tipo) {
    case TTipoValor::Inteiro:
        return {coluna.Name, TipoColuna::Inteiro, 0, false, false};
    case TTipoValor::Flutuante:
        return {coluna.Name, TipoColuna::Decimal, 0, false, false};
    case TTipoValor::Texto:
        return {coluna.Name, TipoColuna::Texto, coluna.Length, false, false};
    default:
        break;
    }
    throw Erro(QStringLiteral("%1.%2: no database column kind for property type %3")
                   .arg(descritor.NomeClasse, propriedade.Nome, propriedade.NomeTipo));
}

const ColunaDdl* colunaChamada(const TabelaDdl& tabela, const QString& nome)
{
    for (const ColunaDdl& coluna : tabela.colunas) {
        if (coluna.nome == nome)
            return &coluna;
    }
    return nullptr;
}

/// Adds to `destino` the columns of `origem` it does not have yet; a column both have must be
/// declared alike, or the two classes disagree on the table.
void acrescentaColunas(TabelaDdl& destino, const TabelaDdl& origem, const QString& classe)
{
    for (const ColunaDdl& coluna : origem.colunas) {
        const ColunaDdl* existente = colunaChamada(destino, coluna.nome);
        if (!existente) {
            destino.colunas.push_back(coluna);
        } else if (existente->tipo != coluna.tipo || existente->tamanho != coluna.tamanho ||
                   existente->chave != coluna.chave) {
            throw Erro(QStringLiteral("%1 declares %2.%3 unlike the class mapped to that table before it")
                           .arg(classe, destino.nome, coluna.nome));
        }
    }
}

/// VERSAO_BANCO has no key property: its key `ID` (the row read is ID 1, supplied by whoever
/// writes the row) and the two columns the connection tick reads with its own lookups.
void completaVersaoBanco(TabelaDdl& tabela)
{
    tabela.colunas.insert(tabela.colunas.begin(),
                          ColunaDdl{QStringLiteral("ID"), TipoColuna::Inteiro, 0, true, false});
    tabela.colunas.push_back({QStringLiteral("REMOTEAPP"), TipoColuna::Texto, 250, false, false});
    // A whole number held as text: the number of tills.
    tabela.colunas.push_back({QStringLiteral("ECFS_QUANTIDADE"), TipoColuna::Texto, 10, false, false});
}

std::vector<TabelaDdl> montaEsquema()
{
    std::vector<TabelaDdl> tabelas;
    for (const TDescritor* descritor : descritoresDosValueObjects()) {
        const TabelaDdl tabela = tabelaDoValueObject(*descritor);
        auto mesma = std::find_if(tabelas.begin(), tabelas.end(),
                                  [&](const TabelaDdl& t) { return t.nome == tabela.nome; });
        if (mesma == tabelas.end())
            tabelas.push_back(tabela);
        else
            acrescentaColunas(*mesma, tabela, descritor->NomeClasse);
    }
    for (TabelaDdl& tabela : tabelas) {
        if (tabela.nome == TVersaoBancoVO::descritor().tabela()->Name)
            completaVersaoBanco(tabela);
    }
    for (const TabelaDdl& tabela : tabelasSemValueObject())
        tabelas.push_back(tabela);
    return tabelas;
}

}  // namespace

const std::vector<const TDescritor*>& descritoresDosValueObjects()
{
    static const std::vector<const TDescritor*> descritores = {
        &TEmpresaVO::descritor(),
        &TParametrosVO::descritor(),
        &TConfiguracaoVO::descritor(),
        &TVersaoBancoVO::descritor(),
        &TGrupoVO::descritor(),
        &TGrupoTributarioVO::descritor(),
        &TProdutoVO::descritor(),
        &TProdutoEmpresaVO::descritor(),
        &TProdutoEmpresaAltVO::descritor(),
        &TProdutoLocalVO::descritor(),
        &TPessoaVO::descritor(),
        &TPessoaEnderecoVO::descritor(),
        &TOrcamentoPedidoVendaCabVO::descritor(),
        &TOrcamentoPedidoVendaDetVO::descritor(),
        &TTotalTipoPgtoVO::descritor(),
        &TMovInternaVO::descritor(),
        &TItensMovInternaVO::descritor(),
    };
    return descritores;
}

const TDescritor* descritorDaClasse(const QString& nomeClasse)
{
    for (const TDescritor* descritor : descritoresDosValueObjects()) {
        if (descritor->NomeClasse == nomeClasse)
            return descritor;
    }
    return nullptr;
}

TabelaDdl tabelaDoValueObject(const TDescritor& descritor)
{
    const TTable* tabela = descritor.tabela();
    if (!tabela)
        throw Erro(QStringLiteral("%1 names no table").arg(descritor.NomeClasse));
    TabelaDdl ddl{tabela->Name, {}};
    for (const TPropriedade& propriedade : descritor.Propriedades) {
        if (const TId* id = propriedade.id()) {
            ddl.colunas.push_back({id->NameField, TipoColuna::Inteiro, 0, true, true});
        } else if (const TColumn* coluna = propriedade.coluna()) {
            // The mapper never writes a transient column, so the table does not need it.
            if (!coluna->Transiente)
                ddl.colunas.push_back(colunaDaPropriedade(descritor, propriedade, *coluna));
        }
    }
    return ddl;
}

const std::vector<TabelaDdl>& esquemaDaLoja()
{
    static const std::vector<TabelaDdl> tabelas = montaEsquema();
    return tabelas;
}
