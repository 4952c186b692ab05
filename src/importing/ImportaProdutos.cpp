// The product catalogue load: tax groups, units, groups, products and the store data of each
// product per company.
#include "session/TransacaoArquivo.h"
#include "connection/UDataModule.h"
#include "importing/EstadoImportacao.h"
#include "importing/ImportaController.h"
#include "importing/LayoutsCadastro.h"
#include "importing/LeituraArquivo.h"
#include "importing/LogImportacaoController.h"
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

#include <optional>
#include <vector>

namespace {

const QString kBarra = QStringLiteral("|");

void registraFalha()
{
    TLogImportacaoController::GravaLogImportacao(TEstadoImportacao::instancia().TextoLog);
}

/// GRUPO and GRUPO_TRIB: the key is checked and looked up first; a malformed field or a failed
/// lookup stops the file (the error leaves), a refused write is logged and the load goes on.
template <typename VO>
void gravaComChaveExistente(QString& Tupla, const QString& tabela, const TLayout& layout)
{
    TEstadoImportacao::instancia().TextoLog = Tupla;
    const QString campoId = ExtraiCampo(kBarra, Tupla);
    // The key is a required whole number whether or not the row exists. Checked before the
    // lookup, which compares the text: MySQL takes "3x" as equal to the key 3 (and the record
    // would update that row) where Firebird refuses the comparison.
    const std::optional<int> id = textoParaInteiro(campoId);
    if (!id)
        throw Erro(QStringLiteral("%1: \"%2\" não é um número inteiro").arg(tabela, campoId));
    const int encontrado = ConsultaValorInteiro(QStringLiteral("ID"), tabela, QStringLiteral("ID"), campoId);
    VO vo;
    vo.setId(encontrado > 0 ? encontrado : *id);
    layout.preenche(vo, Tupla, 1);
    try {
        if (encontrado > 0)
            TOrvikORM::Alterar(vo);
        else
            TOrvikORM::InserirComId(vo, vo.Id());
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Registro de %1 recusado: %2").arg(tabela, erro.mensagem()));
        registraFalha();
    }
}

/// PRODUTO, PRODUTO_EMPRESA and UNIDADE: any failure of the record is logged and the load goes
/// on with the next line.
template <typename Funcao>
void registroIndependente(const char* tipo, Funcao&& grava)
{
    try {
        grava();
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Registro %1 não importado: %2").arg(QLatin1String(tipo), erro.mensagem()));
        registraFalha();
    }
}

int idDaEmpresaAtendida()
{
    return FDataModule ? FDataModule->Empresa.Id() : 0;
}

/// Which products exist, for a file of many PRODUTO records: instead of one lookup per record,
/// every key of the table is read in one statement once the file has asked for enough of them,
/// in the file's transaction (so it answers as the lookups would), and the file's own inserts
/// are added as they go. Forgotten with the file.
class ProdutosExistentes {
public:
    /// Whether product `id` exists; empty when the database is to be asked.
    std::optional<bool> existe(int id)
    {
        const quint64 serie = TTransacaoArquivo::serieAtual();
        if (serie != m_serie) {
            *this = {};
            m_serie = serie;
        }
        if (serie == 0 || m_desistiu)
            return std::nullopt;
        if (!m_carregado && ++m_consultas >= kConsultasAntesDeLer) {
            try {
                le();
            } catch (const Erro& erro) {
                m_desistiu = true;
                escreveLogPrograma(QStringLiteral("Chaves dos produtos não lidas de uma vez (cada registro consulta a sua): ") +
                                   erro.mensagem());
            }
        }
        if (!m_carregado)
            return std::nullopt;
        return id >= 0 && static_cast<std::size_t>(id) < m_existe.size() && m_existe[static_cast<std::size_t>(id)];
    }

    /// Product `id` was inserted by the file.
    void inserido(int id)
    {
        if (!m_carregado || m_serie != TTransacaoArquivo::serieAtual())
            return;
        if (id < 0 || id > kMaiorChave) {
            m_desistiu = true;
            m_carregado = false;
            return;
        }
        if (static_cast<std::size_t>(id) >= m_existe.size())
            m_existe.resize(static_cast<std::size_t>(id) + 1, false);
        m_existe[static_cast<std::size_t>(id)] = true;
    }

private:
    // A small file asks record by record; a key beyond 16 million would make the map (one bit
    // per key) too large, and the file then asks record by record too.
    static constexpr int kConsultasAntesDeLer = 256;
    static constexpr int kMaiorChave = 1 << 24;

    void le()
    {
        std::vector<bool> existe;
        const auto consulta = ExecutaSql(QStringLiteral("select ID from PRODUTO"));
        while (proximaLinha(*consulta)) {
            const qlonglong id = consulta->value(0).toLongLong();
            if (id < 0 || id > kMaiorChave) {
                consulta->finish();
                m_desistiu = true;
                return;
            }
            if (static_cast<std::size_t>(id) >= existe.size())
                existe.resize(static_cast<std::size_t>(id) + 1, false);
            existe[static_cast<std::size_t>(id)] = true;
        }
        consulta->finish();
        m_existe = std::move(existe);
        m_carregado = true;
    }

    quint64 m_serie = 0;
    int m_consultas = 0;
    bool m_carregado = false;
    bool m_desistiu = false;
    std::vector<bool> m_existe;
};

ProdutosExistentes& produtosExistentes()
{
    static ProdutosExistentes produtos;
    return produtos;
}

}  // namespace

bool TImportaController::GravarCargaProdutos(const QString& PathArquivo)
{
    return LeArquivoIntercambio(PathArquivo,
                                {{QStringLiteral("GRUPO_TRIB"), &GravaGrupoTributario},
                                 {QStringLiteral("UNIDADE"), &GravaCargaUnidadeProduto},
                                 {QStringLiteral("GRUPO"), &GravaGrupo},
                                 {QStringLiteral("PRODUTO"), &GravaCargaProduto2},
                                 {QStringLiteral("PRODUTO_EMPRESA"), &GravaCargaProdutoEmpresa}},
                                {});
}

void TImportaController::GravaGrupoTributario(QString& Tupla)
{
    gravaComChaveExistente<TGrupoTributarioVO>(Tupla, QStringLiteral("GRUPO_TRIBUTARIO"), layoutGrupoTributario());
}

void TImportaController::GravaGrupo(QString& Tupla)
{
    gravaComChaveExistente<TGrupoVO>(Tupla, QStringLiteral("GRUPO"), layoutGrupo());
}

void TImportaController::GravaCargaUnidadeProduto(QString& Tupla)
{
    registroIndependente("UNIDADE", [&Tupla] {
        const QString campoId = ExtraiCampo(kBarra, Tupla);
        const std::optional<int> id = textoParaInteiro(campoId);
        if (!id)
            throw Erro(QStringLiteral("UNIDADE: \"%1\" não é um número inteiro").arg(campoId));
        const QVariant nome = valorDeLiteralSql(ExtraiCampo(kBarra, Tupla));
        const QVariant descricao = valorDeLiteralSql(ExtraiCampo(kBarra, Tupla));
        const QVariant fraciona = valorDeLiteralSql(ExtraiCampo(kBarra, Tupla));
        gravaPorId(QStringLiteral("UNIDADE_PRODUTO"), *id,
                   {{QStringLiteral("NOME"), nome}, {QStringLiteral("DESCRICAO"), descricao},
                    {QStringLiteral("PODE_FRACIONAR"), fraciona}},
                   &ConsultaIdUnidade);
    });
}

void TImportaController::GravaCargaProduto2(QString& Tupla)
{
    registroIndependente("PRODUTO", [&Tupla] {
        TProdutoVO produto;
        layoutProduto().preenche(produto, Tupla);
        ProdutosExistentes& existentes = produtosExistentes();
        const std::optional<bool> conhecido = existentes.existe(produto.Id());
        if (conhecido ? *conhecido : ConsultaIdProduto(produto.Id())) {
            TOrvikORM::Alterar(produto);
        } else {
            TOrvikORM::InserirComId(produto, produto.Id());
            existentes.inserido(produto.Id());
        }
    });
}

void TImportaController::GravaCargaProdutoEmpresa(QString& Tupla)
{
    registroIndependente("PRODUTO_EMPRESA", [&Tupla] {
        TProdutoEmpresaVO registro;
        layoutProdutoEmpresa().preenche(registro, Tupla);
        const int existente = ConsultaIdProdutoEmpresa(registro.IdProduto(), registro.IdEmpresa());
        if (existente == 0) {
            TOrvikORM::Inserir(registro);
            return;
        }
        // The row the product and company identify is the one updated: the record's own key
        // is the sender's and may name another row here.
        if (registro.IdEmpresa() != idDaEmpresaAtendida()) {
            registro.setId(existente);
            TOrvikORM::Alterar(registro);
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
        TOrvikORM::Alterar(alteracao);
    });
}

bool TImportaController::ConsultaIdProduto(int Id)
{
    try {
        return ExisteLinha(QStringLiteral("select ID from PRODUTO where (ID = :pID) "), {{QStringLiteral(":pID"), Id}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de produto falhou: ") + erro.mensagem());
        return false;
    }
}

int TImportaController::ConsultaIdProdutoEmpresa(int Id, int IdEmpresa)
{
    try {
        const auto consulta =
            ExecutaSql(QStringLiteral("select ID from PRODUTO_EMPRESA where (ID_PRODUTO = :pID and ID_EMPRESA=:pIdEmpresa) "),
                       {{QStringLiteral(":pID"), Id}, {QStringLiteral(":pIdEmpresa"), IdEmpresa}});
        const int id = proximaLinha(*consulta) ? consulta->value(0).toInt() : 0;
        consulta->finish();
        return id;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de produto por empresa falhou: ") + erro.mensagem());
        return 0;
    }
}

bool TImportaController::ConsultaIdUnidade(int Id)
{
    try {
        return ExisteLinha(QStringLiteral("select ID from UNIDADE_PRODUTO where (ID = :pID) "), {{QStringLiteral(":pID"), Id}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de unidade falhou: ") + erro.mensagem());
        return false;
    }
}

void TImportaController::ConsultaDataAtualizacao(const QDate& Data)
{
    const auto consulta = ExecutaSql(QStringLiteral("Select DATA_MOVIMENTO from Empresa"));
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
        GravaDataAtualizacao(Data);
}

void TImportaController::GravaDataAtualizacao(const QDate& Data)
{
    ExecutaSql(QStringLiteral(" update PRODUTO  set QTD_ESTOQUE_ANTERIOR = QTD_ESTOQUE "))->finish();
    ExecutaSql(QStringLiteral("  update EMPRESA set DATA_MOVIMENTO = :pData"), {{QStringLiteral(":pData"), Data}})->finish();
}
