// The index the delivery-mark lookup needs: the program gives INTEGRACAO_PDV one on IDENTIFICA
// when the store has none, once, and leaves a store that has one as it is. It is made only by the
// importer that holds the store, never while another importer writes its marks there.
#include "connection/ReservaLoja.h"
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "support/BancoDeTeste.h"
#include "support/GravadorLog.h"
#include "support/PastaDePrograma.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// How many indexes of INTEGRACAO_PDV start with IDENTIFICA.
int indicesDaIdentificacao(BancoDeTeste& banco)
{
    return banco
        .valor(banco.forma() == FormaBanco::MySQL
                   ? QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND "
                                    "UPPER(TABLE_NAME) = 'INTEGRACAO_PDV' AND UPPER(COLUMN_NAME) = 'IDENTIFICA' AND "
                                    "SEQ_IN_INDEX = 1")
                   : QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                                    "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'INTEGRACAO_PDV' AND S.RDB$FIELD_NAME = "
                                    "'IDENTIFICA' AND S.RDB$FIELD_POSITION = 0"))
        .toInt();
}

/// The store's rows, with an empty exchange folder of the test's own.
void preparaLoja(BancoDeTeste& banco, const QTemporaryDir& troca)
{
    QDir(troca.path()).mkpath(QStringLiteral("EMPRESA1"));
    banco.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '%1/', '1')")
                      .arg(troca.path()));
    banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja')"));
}

/// A program folder that reaches `banco`, and its data module after start-up.
struct ProgramaNaLoja {
    explicit ProgramaNaLoja(BancoDeTeste& banco)
    {
        pasta.escreve(banco.arquivoParametros(), banco.parametros());
        pasta.escreveConexaoIni(banco.sgbd());
        dm.DataModuleCreate();
    }
    PastaDePrograma pasta;
    TFDataModule dm;
    ObservadorCiclo observador;
    CicloImportacao ciclo{dm, observador};
};

TEST(IndiceMarcasTest, TheProgramIndexesTheMarkLookupOnceAndOnlyWhenMissing)
{
    for (FormaBanco forma : todasAsFormas()) {
        SCOPED_TRACE(nomeDaForma(forma));
        {
            BancoDeTeste banco(forma);
            ASSERT_EQ(indicesDaIdentificacao(banco), 0) << "the test schema must leave the index to the program";
            QTemporaryDir troca;
            preparaLoja(banco, troca);
            GravadorLog log;
            ProgramaNaLoja programa(banco);
            EXPECT_TRUE(programa.dm.EmpresaCarregada);
            programa.ciclo.conectaAgora();  // the first tick that connects
            EXPECT_TRUE(programa.ciclo.TimeIntegracao().isActive());
            {
                // Another importer holds the store: its marks are being written, the index waits.
                TFDataModule outro;  // a second importer of the same settings
                outro.DataModuleCreate();
                ReservaLoja reserva(outro.Conexao);
                ASSERT_EQ(reserva.toma(1), ReservaLoja::Resultado::Tomada);
                programa.ciclo.ExecutarImportacao();
                EXPECT_EQ(indicesDaIdentificacao(banco), 0);
            }
            EXPECT_EQ(log.tudo().count(QStringLiteral("Outro integrador")), 1);
            programa.ciclo.conectaAgora();
            programa.ciclo.ExecutarImportacao();  // the store is free: the first pass that holds it
            EXPECT_EQ(indicesDaIdentificacao(banco), 1);
            EXPECT_EQ(log.tudo().count(QStringLiteral("IX_INTEGRACAO_PDV_IDENTIFICA criado")), 1) << log.tudo().toStdString();
            ProgramaNaLoja reinicio(banco);  // found by the next run: not made again
            reinicio.ciclo.conectaAgora();
            reinicio.ciclo.ExecutarImportacao();
            EXPECT_EQ(indicesDaIdentificacao(banco), 1);
            EXPECT_EQ(log.tudo().count(QStringLiteral("IX_INTEGRACAO_PDV_IDENTIFICA criado")), 1);
        }
        {
            // The back office's own index serves: no second one.
            BancoDeTeste banco(forma);
            banco.executa(QStringLiteral("CREATE INDEX IX_DO_BALCAO ON INTEGRACAO_PDV (IDENTIFICA, DATA_INTEGRACAO)"));
            QTemporaryDir troca;
            preparaLoja(banco, troca);
            GravadorLog log;
            ProgramaNaLoja programa(banco);
            programa.ciclo.conectaAgora();
            programa.ciclo.ExecutarImportacao();
            EXPECT_TRUE(programa.ciclo.TimeIntegracao().isActive());
            EXPECT_EQ(indicesDaIdentificacao(banco), 1);
            EXPECT_EQ(log.tudo().count(QStringLiteral("IX_INTEGRACAO_PDV_IDENTIFICA")), 0);
        }
    }
}

}  // namespace
