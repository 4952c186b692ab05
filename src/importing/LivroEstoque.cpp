#include "importing/LivroEstoque.h"

#include "importing/ContextoArquivo.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/TransacaoDoArquivo.h"
#include "session/VigiaChamadas.h"
#include "importing/ImportaController.h"
#include "persistence/ComandoSql.h"
#include "persistence/EmGrupos.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "schema/Ddl.h"
#include "schema/Esquema.h"
#include "schema/IntegracaoEstoqueVO.h"
#include "schema/ProdutoLocalVO.h"

#include <QSqlQuery>

#include <QDateTime>

#include <map>
#include <utility>
#include <vector>

namespace livro {

namespace {

const QString kMarca = QStringLiteral("IMPORTACAO");
const QString kEmpresa = QStringLiteral("PRODUTO_EMPRESA");
const QString kLocal = QStringLiteral("PRODUTO_LOCAL");

using LinhaLivro = EfeitoNoLivro;

const QString kColunas = QStringLiteral("ORIGEM, UID, TABELA, ID_EMPRESA, ID_PRODUTO, ID_LOCAL, ID_COR, ID_TAMANHO, QUANTIDADE, "
                                        "DATA_APLICACAO");

// Sent in groups (`kTamanhosDeGrupo`): the rows of a file (an order's twenty or so) take at most
// one statement per size. A file holds at most kGrupoMaximo rows back.
constexpr std::size_t kGrupoMaximo = 256;

QVariantList valoresDa(const LinhaLivro& l)
{
    return {l.origem, l.uid, l.tabela, l.empresa, l.produto, l.local, l.cor, l.tamanho, l.quantidade, l.data};
}

/// The insert of `linhas` ledger rows in one statement, in the dialect's form. Written once per
/// dialect and group size (the dialects live as long as the program): a file sends its rows in
/// a handful of groups, and each would otherwise rebuild the text from the table's description.
const QString& textoDoGrupo(std::size_t linhas, const Dialeto& dialeto)
{
    static std::map<std::pair<const Dialeto*, std::size_t>, QString> textos;
    QString& texto = textos[{&dialeto, linhas}];
    if (!texto.isEmpty())
        return texto;
    QStringList colunas;
    QStringList tipos;
    for (const ColunaDdl& coluna : tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()).colunas) {
        if (coluna.chave)
            continue;
        colunas << coluna.nome;
        tipos << tipoDaColunaSql(coluna, dialeto);
    }
    texto = dialeto.insereLinhasSql(QStringLiteral("INTEGRACAO_ESTOQUE"), colunas, tipos, linhas);
    return texto;
}

/// Sends the rows the file holds back, in groups.
void enviaPendentes(ContextoArquivo& arquivo)
{
    std::vector<LinhaLivro> linhas;
    linhas.swap(arquivo.livroPendente);
    if (linhas.empty())
        return;
    const Dialeto& dialeto = arquivo.conexao().dialeto();
    emGrupos(linhas.size(), kTamanhosDeGrupo, [&](std::size_t de, std::size_t ate) {
        QVariantList valores;
        for (std::size_t i = de; i < ate; ++i)
            valores << valoresDa(linhas[i]);
        ExecutaComandoPosicional(arquivo.conexao(), textoDoGrupo(ate - de, dialeto), valores);
    });
}

void insere(ContextoArquivo& arquivo, const Origem& fonte, const QString& tabela, int empresa, int produto, int local, int cor, int tamanho,
            double quantidade)
{
    LinhaLivro linha{QString(fonte.tipo()), fonte.uid(), tabela, empresa, produto, local, cor, tamanho, quantidade,
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    TransacaoDoArquivo* transacao = arquivo.transacao();
    if (!transacao) {
        // Outside a file's transaction nothing would send rows held back: each goes at once.
        ExecutaComandoPosicional(arquivo.conexao(), textoDoGrupo(1, arquivo.conexao().dialeto()), valoresDa(linha));
        return;
    }
    // Inside a file the rows are sent together, before its commit (a failure then fails the file
    // as a failed stock statement does). Rows of a file that ended without commit go with it.
    if (!arquivo.livroAgendado) {
        arquivo.livroAgendado = true;
        transacao->antesDeConfirmar([&arquivo] { enviaPendentes(arquivo); });
    }
    arquivo.livroPendente.push_back(std::move(linha));
    if (arquivo.livroPendente.size() >= kGrupoMaximo)
        enviaPendentes(arquivo);
}

}  // namespace

Origem::Origem(ContextoArquivo& arquivo, QChar tipo, const QString& uid)
    : m_arquivo(arquivo), m_tipo(tipo), m_uid(uid), m_anterior(arquivo.origemDoLivro)
{
    // Sources nest on the stack: each remembers the one it replaced.
    insere(m_arquivo, *this, kMarca, 0, 0, 0, 0, 0, 0);
    m_arquivo.origemDoLivro = this;
}

Origem::~Origem()
{
    m_arquivo.origemDoLivro = m_anterior;
}

SemOrigem::SemOrigem(ContextoArquivo& arquivo) : m_arquivo(arquivo), m_anterior(arquivo.origemDoLivro)
{
    m_arquivo.origemDoLivro = nullptr;
}

SemOrigem::~SemOrigem()
{
    m_arquivo.origemDoLivro = m_anterior;
}

void registra(ContextoArquivo& arquivo, const QString& tabela, int empresa, int produto, int local, int cor, int tamanho,
              double quantidade)
{
    if (const Origem* fonte = arquivo.origemDoLivro)
        insere(arquivo, *fonte, tabela, empresa, produto, local, cor, tamanho, quantidade);
}

bool devolve(ContextoArquivo& arquivo, QChar tipo, const QString& uid)
{
    TSQLConnection& conexao = arquivo.conexao();
    struct Efeito {
        QString tabela;
        int empresa, produto, local, cor, tamanho;
        double quantidade;
    };
    std::vector<Efeito> efeitos;
    // Rows this file holds back are part of what the ledger says.
    enviaPendentes(arquivo);
    const std::vector<ParametroSql> chave = {{QStringLiteral(":pOrigem"), QString(tipo)}, {QStringLiteral(":pUid"), uid}};
    {
        const auto consulta = ExecutaSql(conexao, QStringLiteral("select TABELA, ID_EMPRESA, ID_PRODUTO, ID_LOCAL, ID_COR, ID_TAMANHO, "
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
    const SemOrigem semRegistro(arquivo);
    // Undone in the reverse order of their application, each with the statement that applied it.
    for (auto it = efeitos.rbegin(); it != efeitos.rend(); ++it) {
        if (it->tabela == kEmpresa) {
            // EfetuaBaixa subtracts what it is given: subtracting what was applied undoes it.
            TImportaController::EfetuaBaixa(arquivo, TImportaController::TextoQuantidade(it->quantidade), it->produto, it->empresa);
        } else if (it->tabela == kLocal) {
            TProdutoLocalVO linha;
            linha.setIdEmpresa(it->empresa);
            linha.setIdLocal(it->local);
            linha.setIdProduto(it->produto);
            linha.setIdCor(it->cor);
            linha.setIdTamanho(it->tamanho);
            linha.setPontoPedido(-it->quantidade);
            TImportaController::SomaLocalEstoque(arquivo, linha);
        }
    }
    ExecutaComando(conexao, QStringLiteral("delete from INTEGRACAO_ESTOQUE where ORIGEM = :pOrigem and UID = :pUid"), chave);
    return true;
}

namespace {

// The ledger holds the quantity each import applied to a stock column: it must hold whatever a
// stock column holds (up to twelve whole digits), or an import of a large quantity fails for
// ever at the ledger after its stock statements went through.
constexpr int kPrecisaoQuantidade = 18;

/// A ledger created by an earlier version, with a narrower QUANTIDADE, is widened.
void alargaQuantidade(TSQLConnection& conexao)
{
    const Dialeto& dialeto = conexao.dialeto();
    const auto consulta =
        ExecutaSql(conexao, dialeto.precisaoColunaSql(QStringLiteral("INTEGRACAO_ESTOQUE"), QStringLiteral("QUANTIDADE")));
    const int precisao = proximaLinha(*consulta) ? consulta->value(0).toInt() : 0;
    consulta->finish();
    if (precisao == 0 || precisao >= kPrecisaoQuantidade)
        return;
    const QString tipo = tipoDaColunaSql({QStringLiteral("QUANTIDADE"), TipoColuna::Decimal, 0, false, false}, dialeto);
    const QString sql = dialeto.alteraTipoColunaSql(QStringLiteral("INTEGRACAO_ESTOQUE"), QStringLiteral("QUANTIDADE"), tipo);
    QSqlQuery alteracao(conexao.banco());
    conexao.executa(alteracao, sql, &sql);
    escreveLogPrograma(QStringLiteral("Coluna QUANTIDADE de INTEGRACAO_ESTOQUE alargada para %1: guarda qualquer quantidade "
                                      "que o estoque guarde")
                           .arg(tipo));
}

}  // namespace

namespace {

bool tabelaExiste(TSQLConnection& conexao)
{
    const auto consulta = ExecutaSql(conexao, conexao.dialeto().contaTabelaSql(QStringLiteral("INTEGRACAO_ESTOQUE")));
    const bool existe = proximaLinha(*consulta) && consulta->value(0).toInt() > 0;
    consulta->finish();
    return existe;
}

}  // namespace

void garanteTabela(TSQLConnection& conexao)
{
    const Dialeto& dialeto = conexao.dialeto();
    if (tabelaExiste(conexao)) {
        try {
            alargaQuantidade(conexao);
        } catch (const Erro& erro) {
            // The ledger still works for every quantity it can hold: the import goes on.
            escreveLogPrograma(QStringLiteral("Coluna QUANTIDADE de INTEGRACAO_ESTOQUE não alargada (%1): uma quantidade "
                                              "maior do que ela guarda falha o seu arquivo")
                                   .arg(erro.mensagem()));
        }
        return;
    }
    QSqlQuery criacao(conexao.banco());
    const QString tabela = criaTabelaSql(tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()), dialeto);
    try {
        conexao.executa(criacao, tabela, &tabela);
    } catch (const Erro&) {
        // Another importer reaching the same database at the same moment may have created it
        // first (and makes its index): the ledger is there, which is all that is needed.
        if (tabelaExiste(conexao))
            return;
        throw;
    }
    const QString indice = QStringLiteral("CREATE INDEX IX_INTEGRACAO_ESTOQUE_UID ON INTEGRACAO_ESTOQUE (ORIGEM, UID)");
    conexao.executa(criacao, indice, &indice);
    escreveLogPrograma(QStringLiteral("Tabela INTEGRACAO_ESTOQUE criada: o estoque que cada importação mover fica "
                                      "registrado nela, para ser devolvido exatamente"));
}

}  // namespace livro
