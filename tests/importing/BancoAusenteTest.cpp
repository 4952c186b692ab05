// The program started before its store database existed (a machine that boots before its
// database, a file restored later), and a server kind switched while it runs. The passes must
// wait for a connected tick and a loaded company, and then import exactly as after a normal
// start: no file may be deleted with nothing written.
#include "connection/ConexaoBD.h"
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "support/CicloDeTeste.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace estoque;

/// An order of two items and one payment, as a till writes it.
QByteArray pedido(const QString& uid)
{
    QByteArray bytes;
    for (const QString& linha : {linhaPedido(uid, 1), linhaItem(kSimples, QStringLiteral("3"), 2),
                                 linhaItem(kTipo2, QStringLiteral("2"), 2), linhaPagamento(QStringLiteral("10.00"))})
        bytes += linha.toLatin1() + "\r\n";
    return bytes;
}

/// The first value of `sql` on the program's own connection.
QVariant valorNoPrograma(TFDataModule& dm, const QString& sql)
{
    QSqlQuery q(dm.Conexao.banco());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

/// A store database that is not there when the program starts and appears later: under MariaDB
/// its tables move into a database of the name the settings give, under embedded Firebird its
/// file is renamed to the path the settings give.
class BancoTardio {
public:
    explicit BancoTardio(LojaDeTeste& loja) : m_loja(loja)
    {
        m_nome = loja.banco.forma() == FormaBanco::MySQL ? loja.banco.nome() + QStringLiteral("_tardio")
                                                          : loja.banco.nome() + QStringLiteral(".tardio");
        if (loja.banco.forma() == FormaBanco::MySQL) {
            QSqlQuery q(loja.conexao().banco());
            q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'")
                       .arg(loja.banco.nome()));
            while (q.next())
                m_tabelas << q.value(0).toString();
        }
    }
    ~BancoTardio()
    {
        if (!m_apareceu)
            return;
        if (m_loja.banco.forma() == FormaBanco::MySQL) {
            for (const QString& tabela : m_tabelas)
                m_loja.banco.executa(QStringLiteral("RENAME TABLE %1.%2 TO %3.%2").arg(m_nome, tabela, m_loja.banco.nome()));
            m_loja.banco.executa(QStringLiteral("DROP DATABASE %1").arg(m_nome));
        } else {
            QFile::rename(m_nome, m_loja.banco.nome());
        }
    }

    /// The parameter lines that name the database still missing.
    QStringList parametros() const
    {
        QStringList linhas = m_loja.banco.parametros();
        for (QString& linha : linhas) {
            if (linha.startsWith(QStringLiteral("Database="), Qt::CaseInsensitive))
                linha = QStringLiteral("Database=") + m_nome;
        }
        return linhas;
    }

    void aparece()
    {
        if (m_loja.banco.forma() == FormaBanco::MySQL) {
            m_loja.banco.executa(QStringLiteral("CREATE DATABASE %1").arg(m_nome));
            for (const QString& tabela : m_tabelas)
                m_loja.banco.executa(QStringLiteral("RENAME TABLE %1.%2 TO %3.%2").arg(m_loja.banco.nome(), tabela, m_nome));
        } else {
            ASSERT_TRUE(QFile::rename(m_loja.banco.nome(), m_nome));
        }
        m_apareceu = true;
    }

private:
    LojaDeTeste& m_loja;
    QString m_nome;
    QStringList m_tabelas;
    bool m_apareceu = false;
};

class BancoAusenteTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        pastaEmpresa = troca.path() + QStringLiteral("/EMPRESA1/");
        QDir().mkpath(pastaEmpresa);
        loja->banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '%1/' WHERE ID = 1").arg(troca.path()));
        inicial = leEstoque(*loja);
    }
    void TearDown() override
    {
        ciclo.reset();
        dm.reset();
        tardio.reset();
        loja.reset();
    }

    void escreve(const QString& nome, const QByteArray& bytes)
    {
        QFile f(pastaEmpresa + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool existe(const QString& nome) const { return QFileInfo::exists(pastaEmpresa + nome); }
    void ciclos(int n) { rodaCiclos(*ciclo, n); }

    std::unique_ptr<LojaDeTeste> loja;
    std::unique_ptr<BancoTardio> tardio;
    std::unique_ptr<TFDataModule> dm;
    std::unique_ptr<CicloImportacao> ciclo;
    ObservadorCiclo observador;
    QTemporaryDir troca;
    QString pastaEmpresa;
    Estoque inicial;
};

TEST_P(BancoAusenteTest, FilesWaitForTheDatabaseAndThenImportAsAfterANormalStart)
{
    // The store's own program: a data module of its own, started on settings that name the
    // database before it exists (the test's module keeps the schema reachable meanwhile).
    tardio = std::make_unique<BancoTardio>(*loja);
    loja->pasta.escreve(loja->banco.arquivoParametros(), tardio->parametros());
    loja->dm.reset();  // the test's own connection to it goes
    GravadorLog log;
    dm = std::make_unique<TFDataModule>();
    dm->DataModuleCreate();  // no display: no dialog, the ticks keep trying
    EXPECT_FALSE(dm->Conexao.Connected());
    EXPECT_FALSE(dm->EmpresaCarregada);
    ciclo = std::make_unique<CicloImportacao>(*dm, observador);

    escreve(QStringLiteral("0001.Ped"), pedido(QStringLiteral("PED-T")));
    ciclos(3);
    EXPECT_TRUE(existe(QStringLiteral("0001.Ped"))) << "a file was taken with no database to write it in";

    // The database appears (its schema moved under the name the settings give).
    ASSERT_NO_FATAL_FAILURE(tardio->aparece());
    ciclos(1);
    ASSERT_TRUE(dm->Conexao.Connected()) << log.tudo().toStdString();
    EXPECT_TRUE(dm->EmpresaCarregada);
    EXPECT_EQ(TDBExpress::getBanco(), loja->banco.nomeBanco());
    EXPECT_FALSE(existe(QStringLiteral("0001.Ped"))) << log.tudo().toStdString();

    const int chave = valorNoPrograma(*dm, QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'PED-T'")).toInt();
    EXPECT_GT(chave, 0);
    EXPECT_EQ(valorNoPrograma(*dm, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET WHERE "
                                                   "ID_ORCAMENTO_VENDA_CABECALHO = %1")
                                       .arg(chave))
                  .toInt(),
              2);
    EXPECT_EQ(valorNoPrograma(*dm, QStringLiteral("SELECT COUNT(*) FROM TOTAL_TIPO_PGTO WHERE "
                                                   "ID_ORCAMENTO_PEDIDO_VENDA_CAB = %1")
                                       .arg(chave))
                  .toInt(),
              1);
    EXPECT_EQ(valorNoPrograma(*dm, QStringLiteral("SELECT PONTO_PEDIDO FROM PRODUTO_EMPRESA WHERE ID_EMPRESA = 1 AND "
                                                   "ID_PRODUTO = %1")
                                       .arg(kSimples))
                  .toDouble(),
              97.0);
    EXPECT_EQ(valorNoPrograma(*dm, QStringLiteral("SELECT COUNT(*) FROM LOG_IMPORTACAO")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, BancoAusenteTest, ::testing::Values(FormaBanco::MySQL, FormaBanco::FirebirdEmbarcado),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
