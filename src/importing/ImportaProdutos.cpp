// The product catalogue load: tax groups, units, groups, products and the store data of each
// product per company.
#include "session/TSQLConnection.h"
#include "importing/ImportaController.h"
#include "importing/LayoutsCadastro.h"
#include "importing/LeituraArquivo.h"
#include "importing/RegistroLiteral.h"
#include "persistence/Biblioteca.h"
#include "session/VigiaChamadas.h"
#include "persistence/ComandoSql.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/Numeros.h"
#include "schema/GrupoTributarioVO.h"
#include "schema/GrupoVO.h"
#include "schema/ProdutoEmpresaAltVO.h"
#include "schema/ProdutoEmpresaVO.h"
#include "schema/ProdutoVO.h"

#include <QTime>

#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kBarra = QStringLiteral("|");

/// GRUPO and GRUPO_TRIB: the key is checked and looked up first; a malformed field or a failed
/// lookup stops the file (the error leaves), a refused write is logged and the load goes on.
template <typename VO>
void gravaComChaveExistente(ContextoArquivo& arquivo, QString& Tupla, const QString& tabela, const TLayout& layout)
{
    TSQLConnection& conexao = arquivo.conexao();
    arquivo.TextoLog = Tupla;
    const QString campoId = ExtraiCampo(kBarra, Tupla);
    // The key is a required whole number whether or not the row exists. Checked before the
    // lookup, which compares the text: MySQL takes "3x" as equal to the key 3 (and the record
    // would update that row) where Firebird refuses the comparison.
    const std::optional<int> id = textoParaInteiro(campoId);
    if (!id)
        throw Erro(QStringLiteral("%1: \"%2\" não é um número inteiro").arg(tabela, campoId));
    const int encontrado = ConsultaValorInteiro(conexao, QStringLiteral("ID"), tabela, QStringLiteral("ID"), campoId);
    VO vo;
    vo.setId(encontrado > 0 ? encontrado : *id);
    layout.preenche(vo, Tupla, 1);
    try {
        if (encontrado > 0)
            TOrvikORM::Alterar(conexao, vo);
        else
            TOrvikORM::InserirComId(conexao, vo, vo.Id());
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Registro de %1 recusado").arg(tabela), erro.mensagem());
    }
}

/// PRODUTO, PRODUTO_EMPRESA and UNIDADE: any failure of the record is logged and the load goes
/// on with the next line.
template <typename Funcao>
void registroIndependente(ContextoArquivo& arquivo, const char* tipo, Funcao&& grava)
{
    try {
        grava();
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Registro %1 não importado").arg(QLatin1String(tipo)), erro.mensagem());
    }
}

}  // namespace

ResultadoImportacao TImportaController::GravarCargaProdutos(ContextoArquivo& arquivo)
{
    const auto registro = [&arquivo](void (*grava)(ContextoArquivo&, QString&)) {
        return [&arquivo, grava](QString& tupla) { grava(arquivo, tupla); };
    };
    return LeArquivoIntercambio(arquivo,
                                {{QStringLiteral("GRUPO_TRIB"), registro(&GravaGrupoTributario)},
                                 {QStringLiteral("UNIDADE"), registro(&GravaCargaUnidadeProduto)},
                                 {QStringLiteral("GRUPO"), registro(&GravaGrupo)},
                                 {QStringLiteral("PRODUTO"), registro(&GravaCargaProduto2)},
                                 {QStringLiteral("PRODUTO_EMPRESA"), registro(&GravaCargaProdutoEmpresa)}},
                                {});
}

void TImportaController::GravaGrupoTributario(ContextoArquivo& arquivo, QString& Tupla)
{
    gravaComChaveExistente<TGrupoTributarioVO>(arquivo, Tupla, QStringLiteral("GRUPO_TRIBUTARIO"), layoutGrupoTributario());
}

void TImportaController::GravaGrupo(ContextoArquivo& arquivo, QString& Tupla)
{
    gravaComChaveExistente<TGrupoVO>(arquivo, Tupla, QStringLiteral("GRUPO"), layoutGrupo());
}

void TImportaController::GravaCargaUnidadeProduto(ContextoArquivo& arquivo, QString& Tupla)
{
    registroIndependente(arquivo, "UNIDADE", [&arquivo, &Tupla] {
        const QString campoId = ExtraiCampo(kBarra, Tupla);
        const std::optional<int> id = textoParaInteiro(campoId);
        if (!id)
            throw Erro(QStringLiteral("UNIDADE: \"%1\" não é um número inteiro").arg(campoId));
        const QVariant nome = valorDeLiteralSql(ExtraiCampo(kBarra, Tupla));
        const QVariant descricao = valorDeLiteralSql(ExtraiCampo(kBarra, Tupla));
        const QVariant fraciona = valorDeLiteralSql(ExtraiCampo(kBarra, Tupla));
        gravaPorId(arquivo.conexao(), QStringLiteral("UNIDADE_PRODUTO"), *id,
                   {{QStringLiteral("NOME"), nome}, {QStringLiteral("DESCRICAO"), descricao},
                    {QStringLiteral("PODE_FRACIONAR"), fraciona}},
                   [&arquivo](int chave) { return ConsultaIdUnidade(arquivo, chave); });
    });
}

void TImportaController::GravaCargaProduto2(ContextoArquivo& arquivo, QString& Tupla)
{
    registroIndependente(arquivo, "PRODUTO", [&arquivo, &Tupla] {
        auto produto = std::make_unique<TProdutoVO>();
        layoutProduto().preenche(*produto, Tupla);
        const int id = produto->Id();
        ProdutosExistentes& existentes = arquivo.produtosExistentes;
        const std::optional<bool> conhecido = existentes.existe(arquivo, id);
        if (conhecido ? *conhecido : ConsultaIdProduto(arquivo, id)) {
            TOrvikORM::Alterar(arquivo.conexao(), *produto);
        } else {
            // A catalogue of thousands of new products goes many rows to a statement.
            arquivo.insercoes.insere(std::move(produto), id, QStringLiteral("Registro PRODUTO não importado"));
            existentes.inserido(id);
        }
    });
}

void TImportaController::GravaCargaProdutoEmpresa(ContextoArquivo& arquivo, QString& Tupla)
{
    registroIndependente(arquivo, "PRODUTO_EMPRESA", [&arquivo, &Tupla] {
        TSQLConnection& conexao = arquivo.conexao();
        auto novo = std::make_unique<TProdutoEmpresaVO>();
        TProdutoEmpresaVO& registro = *novo;
        layoutProdutoEmpresa().preenche(registro, Tupla);
        const int existente = ConsultaIdProdutoEmpresa(arquivo, registro.IdProduto(), registro.IdEmpresa());
        if (existente == 0) {
            arquivo.insercoes.insere(std::move(novo), std::nullopt, QStringLiteral("Registro PRODUTO_EMPRESA não importado"));
            return;
        }
        // The row the product and company identify is the one updated: the record's own key
        // is the sender's and may name another row here.
        if (registro.IdEmpresa() != arquivo.empresa().id) {
            registro.setId(existente);
            TOrvikORM::Alterar(conexao, registro);
            return;
        }
        // The store's own row: only the catalogue columns change; its stock and fiscal
        // columns stay the store's.
        TProdutoEmpresaAltVO alteracao;
        const TDescritor& destino = TProdutoEmpresaAltVO::descritor();
        const TDescritor& origem = TProdutoEmpresaVO::descritor();
        for (const TPropriedade& p : destino.Propriedades) {
            if (const TPropriedade* fonte = origem.propriedade(p.Nome))
                p.Escreve(alteracao, fonte->Le(registro));
        }
        alteracao.setId(existente);
        TOrvikORM::Alterar(conexao, alteracao);
    });
}

bool TImportaController::ConsultaIdProduto(ContextoArquivo& arquivo, int Id)
{
    try {
        return ExisteLinha(arquivo.conexao(), QStringLiteral("select ID from PRODUTO where (ID = :pID) "), {{QStringLiteral(":pID"), Id}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de produto falhou: ") + erro.mensagem());
        return false;
    }
}

int TImportaController::ConsultaIdProdutoEmpresa(ContextoArquivo& arquivo, int Id, int IdEmpresa)
{
    try {
        const auto consulta =
            ExecutaSql(arquivo.conexao(), QStringLiteral("select ID from PRODUTO_EMPRESA where (ID_PRODUTO = :pID and ID_EMPRESA=:pIdEmpresa) "),
                       {{QStringLiteral(":pID"), Id}, {QStringLiteral(":pIdEmpresa"), IdEmpresa}});
        const int id = proximaLinha(*consulta) ? consulta->value(0).toInt() : 0;
        consulta->finish();
        return id;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de produto por empresa falhou: ") + erro.mensagem());
        return 0;
    }
}

bool TImportaController::ConsultaIdUnidade(ContextoArquivo& arquivo, int Id)
{
    try {
        return ExisteLinha(arquivo.conexao(), QStringLiteral("select ID from UNIDADE_PRODUTO where (ID = :pID) "), {{QStringLiteral(":pID"), Id}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de unidade falhou: ") + erro.mensagem());
        return false;
    }
}

void TImportaController::ConsultaDataAtualizacao(ContextoArquivo& arquivo, const QDate& Data)
{
    const auto consulta = ExecutaSql(arquivo.conexao(), QStringLiteral("Select DATA_MOVIMENTO from Empresa"));
    if (!proximaLinha(*consulta)) {
        consulta->finish();
        return;
    }
    const QVariant movimento = consulta->value(0);
    consulta->finish();
    QDate dataMovimento = movimento.toDate();
    if (!dataMovimento.isValid()) {
        // Held as text by some back offices: the store's own form or the SQL form.
        const QString texto = movimento.toString();
        dataMovimento = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!dataMovimento.isValid())
            dataMovimento = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    }
    if (DataParaTextoSQL(dataMovimento) != DataParaTextoSQL(Data) && QTime::currentTime() > QTime(2, 0, 0))
        GravaDataAtualizacao(arquivo, Data);
}

void TImportaController::GravaDataAtualizacao(ContextoArquivo& arquivo, const QDate& Data)
{
    ExecutaComando(arquivo.conexao(), QStringLiteral(" update PRODUTO  set QTD_ESTOQUE_ANTERIOR = QTD_ESTOQUE "));
    ExecutaComando(arquivo.conexao(), QStringLiteral("  update EMPRESA set DATA_MOVIMENTO = :pData"), {{QStringLiteral(":pData"), Data}});
}
