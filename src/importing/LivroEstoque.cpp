#include "importing/LivroEstoque.h"

#include "connection/TSQLConnection.h"
#include "connection/VigiaChamadas.h"
#include "importing/ImportaController.h"
#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "schema/Ddl.h"
#include "schema/Esquema.h"
#include "schema/IntegracaoEstoqueVO.h"
#include "schema/ProdutoLocalVO.h"

#include <QSqlQuery>

#include <QDateTime>

#include <vector>

namespace livro {

namespace {

const Origem* fonteAtual = nullptr;
const QString kMarca = QStringLiteral("IMPORTACAO");
const QString kEmpresa = QStringLiteral("PRODUTO_EMPRESA");
const QString kLocal = QStringLiteral("PRODUTO_LOCAL");

void insere(const Origem& fonte, const QString& tabela, int empresa, int produto, int local, int cor, int tamanho,
            double quantidade)
{
    ExecutaSql(QStringLiteral("insert into INTEGRACAO_ESTOQUE (ORIGEM, UID, TABELA, ID_EMPRESA, ID_PRODUTO, ID_LOCAL, "
                              "ID_COR, ID_TAMANHO, QUANTIDADE, DATA_APLICACAO) values (:pOrigem, :pUid, :pTabela, "
                              ":pEmpresa, :pProduto, :pLocal, :pCor, :pTamanho, :pQuantidade, :pData)"),
               {{QStringLiteral(":pOrigem"), QString(fonte.tipo())},
                {QStringLiteral(":pUid"), fonte.uid()},
                {QStringLiteral(":pTabela"), tabela},
                {QStringLiteral(":pEmpresa"), empresa},
                {QStringLiteral(":pProduto"), produto},
                {QStringLiteral(":pLocal"), local},
                {QStringLiteral(":pCor"), cor},
                {QStringLiteral(":pTamanho"), tamanho},
                {QStringLiteral(":pQuantidade"), quantidade},
                {QStringLiteral(":pData"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}})
        ->finish();
}

}  // namespace

Origem::Origem(QChar tipo, const QString& uid) : m_tipo(tipo), m_uid(uid), m_anterior(fonteAtual)
{
    // Sources nest on the stack: each remembers the one it replaced.
    insere(*this, kMarca, 0, 0, 0, 0, 0, 0);
    fonteAtual = this;
}

Origem::~Origem()
{
    fonteAtual = m_anterior;
}

SemOrigem::SemOrigem() : m_anterior(fonteAtual)
{
    fonteAtual = nullptr;
}

SemOrigem::~SemOrigem()
{
    fonteAtual = m_anterior;
}

void registra(const QString& tabela, int empresa, int produto, int local, int cor, int tamanho, double quantidade)
{
    if (fonteAtual)
        insere(*fonteAtual, tabela, empresa, produto, local, cor, tamanho, quantidade);
}

bool devolve(QChar tipo, const QString& uid)
{
    struct Efeito {
        QString tabela;
        int empresa, produto, local, cor, tamanho;
        double quantidade;
    };
    std::vector<Efeito> efeitos;
    const std::vector<ParametroSql> chave = {{QStringLiteral(":pOrigem"), QString(tipo)}, {QStringLiteral(":pUid"), uid}};
    {
        const auto consulta = ExecutaSql(QStringLiteral("select TABELA, ID_EMPRESA, ID_PRODUTO, ID_LOCAL, ID_COR, ID_TAMANHO, "
                                                        "QUANTIDADE from INTEGRACAO_ESTOQUE where ORIGEM = :pOrigem and "
                                                        "UID = :pUid order by ID"),
                                         chave);
        while (proximaLinha(*consulta))
            efeitos.push_back({consulta->value(0).toString(), consulta->value(1).toInt(), consulta->value(2).toInt(),
                               consulta->value(3).toInt(), consulta->value(4).toInt(), consulta->value(5).toInt(),
                               consulta->value(6).toDouble()});
        consulta->finish();
    }
    if (efeitos.empty())
        return false;
    const SemOrigem semRegistro;
    // Undone in the reverse order of their application, each with the statement that applied it.
    for (auto it = efeitos.rbegin(); it != efeitos.rend(); ++it) {
        if (it->tabela == kEmpresa) {
            // EfetuaBaixa subtracts what it is given: subtracting what was applied undoes it.
            TImportaController::EfetuaBaixa(TImportaController::TextoQuantidade(it->quantidade), it->produto, it->empresa);
        } else if (it->tabela == kLocal) {
            TProdutoLocalVO linha;
            linha.setIdEmpresa(it->empresa);
            linha.setIdLocal(it->local);
            linha.setIdProduto(it->produto);
            linha.setIdCor(it->cor);
            linha.setIdTamanho(it->tamanho);
            linha.setPontoPedido(-it->quantidade);
            TImportaController::SomaLocalEstoque(linha);
        }
    }
    ExecutaSql(QStringLiteral("delete from INTEGRACAO_ESTOQUE where ORIGEM = :pOrigem and UID = :pUid"), chave)->finish();
    return true;
}

void garanteTabela(TSQLConnection& conexao)
{
    const bool firebird = conexao.ehFirebird();
    const auto consulta = ExecutaSql(
        conexao, firebird ? QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'INTEGRACAO_ESTOQUE'")
                          : QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                           "AND UPPER(TABLE_NAME) = 'INTEGRACAO_ESTOQUE'"));
    const bool existe = proximaLinha(*consulta) && consulta->value(0).toInt() > 0;
    consulta->finish();
    if (existe)
        return;
    const Dialeto dialeto = firebird ? Dialeto::Firebird : Dialeto::MySQL;
    QSqlQuery criacao(conexao.banco());
    const QString tabela = criaTabelaSql(tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()), dialeto);
    conexao.executa(criacao, tabela, &tabela);
    const QString indice = QStringLiteral("CREATE INDEX IX_INTEGRACAO_ESTOQUE_UID ON INTEGRACAO_ESTOQUE (ORIGEM, UID)");
    conexao.executa(criacao, indice, &indice);
    escreveLogPrograma(QStringLiteral("Tabela INTEGRACAO_ESTOQUE criada: o estoque que cada importação mover fica "
                                      "registrado nela, para ser devolvido exatamente"));
}

}  // namespace livro
