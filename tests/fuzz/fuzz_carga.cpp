// The file handlers themselves, with every record filler and the stock rules, on a store in an
// embedded Firebird database. The first byte picks the kind; the rest is the file. A file the
// handler refuses must leave every table as it was (one transaction per file), and no import-
// log row may be wider than its column.
#include "ApoioFuzz.h"

#include "importing/ImportaController.h"
#include "importing/LeituraArquivo.h"
#include "importing/LogImportacaoController.h"
#include "support/EstoqueDeTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Tipo {
    const char* extensao;
    ResultadoImportacao (*handler)(ContextoArquivo&);
};

const Tipo kTipos[] = {
    {"Ped", &TImportaController::GravaCargaPedido},       {"Can", &TImportaController::GravaCargaPedidoCancelado},
    {"Trf", &TImportaController::GravaCargaTransferencia}, {"Pro", &TImportaController::GravarCargaProdutos},
    {"Cli", &TImportaController::GravarCargaPessoas},
};

const QStringList kTabelas = {
    QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB"), QStringLiteral("ORCAMENTO_PEDIDO_VENDA_DET"),
    QStringLiteral("TOTAL_TIPO_PGTO"),            QStringLiteral("PESSOA"),
    QStringLiteral("PESSOA_ENDERECO"),            QStringLiteral("SITUACAO_PESSOA"),
    QStringLiteral("MOV_INTERNA"),                QStringLiteral("ITENS_MOV_INTERNA"),
    QStringLiteral("PRODUTO"),                    QStringLiteral("PRODUTO_EMPRESA"),
    QStringLiteral("PRODUTO_LOCAL"),              QStringLiteral("UNIDADE_PRODUTO"),
    QStringLiteral("GRUPO"),                      QStringLiteral("GRUPO_TRIBUTARIO"),
};

/// Every row of the tables, in key order, as one text (read forward only: this runs per input).
QStringList conteudo(const QSqlDatabase& banco)
{
    QStringList linhas;
    for (const QString& tabela : kTabelas) {
        QSqlQuery consulta(banco);
        consulta.setForwardOnly(true);
        if (!consulta.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(tabela)))
            falhaFuzz("read the store", consulta.lastError().text());
        const int colunas = consulta.record().count();
        while (consulta.next()) {
            QString linha = tabela;
            for (int i = 0; i < colunas; ++i)
                linha += u'|' + (consulta.isNull(i) ? QStringLiteral("∅") : consulta.value(i).toString());
            linhas << linha;
        }
    }
    return linhas;
}

std::unique_ptr<QTemporaryDir> pasta;
// Never destroyed: at exit Qt's SQL registry is gone before the statics of this file would be.
LojaDeTeste* loja = nullptr;
/// The served company as the pickup hands it to a file, with stock per location on: the longest road.
ContextoEmpresa empresa;
int ultimoLog = 0;
/// The tables as the last input left them (read again only after a file that imported).
QStringList estado;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    iniciaFuzz();
    pasta = std::make_unique<QTemporaryDir>();
    // An embedded database of its own, in its own folder: it needs no server and checks no
    // password, and the test suite's model database is left alone.
    QDir().mkpath(pasta->filePath(QStringLiteral("firebird")));
    qputenv("QB_TEST_FB_DIR", pasta->filePath(QStringLiteral("firebird")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QB_TEST_FB_USER"))
        qputenv("QB_TEST_FB_USER", "SYSDBA");
    if (qEnvironmentVariableIsEmpty("QB_TEST_FB_PASSWORD"))
        qputenv("QB_TEST_FB_PASSWORD", "embarcado");
    try {
        // A commit per input: the model database that stores are copied from gets no forced
        // writes, so that a commit does not wait for the disk.
        BancoDeTeste{FormaBanco::FirebirdEmbarcado};
        const QDir pastaFirebird(qEnvironmentVariable("QB_TEST_FB_DIR"));
        for (const QString& modelo : pastaFirebird.entryList({QStringLiteral("modelo-*.fdb")})) {
            QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"),
                                                       qEnvironmentVariable("QB_TEST_FB_USER"), pastaFirebird.filePath(modelo)});
        }
        loja = new LojaDeTeste(FormaBanco::FirebirdEmbarcado);
        estoque::criaLoja(*loja);
    } catch (const std::exception& erro) {
        abandonaFuzz("the test store could not be built", QString::fromLocal8Bit(erro.what()));
    }
    // the company the data module serves, as the pickup hands it over
    empresa = ContextoEmpresa::de(loja->dm->Empresa.Id(), loja->dm->Parametros.Diversos());
    empresa.diversosPos9 = QStringLiteral("S");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1)
        return 0;
    const Tipo& tipo = kTipos[dados[0] % std::size(kTipos)];
    const QString caminho = pasta->filePath(QStringLiteral("entrada.") + QLatin1String(tipo.extensao));
    {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            arquivo.write(reinterpret_cast<const char*>(dados + 1), static_cast<qint64>(tamanho - 1)) !=
                static_cast<qint64>(tamanho - 1))
            falhaFuzz("write the input file", caminho);
    }
    const QSqlDatabase banco = loja->conexao().banco();
    if (estado.isEmpty())
        estado = conteudo(banco);

    // As the pickup hands a file over, outside a pass: its import-log rows are written once it is done.
    const bool importado = importaAvulso(loja->conexao(), empresa, caminho, tipo.handler).importado;

    EXIGE(!loja->conexao().InTransaction(), QStringLiteral("a transaction left open"));
    if (importado) {
        estado.clear();
    } else {
        EXIGE(conteudo(banco) == estado, QStringLiteral("a refused %1 file changed the database").arg(QLatin1String(tipo.extensao)));
    }
    QSqlQuery log(banco);
    EXIGE(log.exec(QStringLiteral("SELECT ID, CHAR_LENGTH(LOG_ERRO) FROM LOG_IMPORTACAO WHERE ID > %1").arg(ultimoLog)),
          log.lastError().text());
    while (log.next()) {
        ultimoLog = log.value(0).toInt();
        EXIGE(log.value(1).toInt() <= TLogImportacaoController::kLarguraLogErro, QStringLiteral("a log row too wide"));
    }
    return 0;
}
