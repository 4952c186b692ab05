// The reading loop every file handler shares, against a plain model of the file grammar: the
// records handed to the fillers (tag and rest of line), the log text left behind, the result
// and whether the kind's writes ran must all be what the grammar says. No database: the
// fillers record what they get, and a record whose first field is "falha" fails.
#include "ApoioFuzz.h"

#include "importing/LeituraArquivo.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "session/TSQLConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace {

const QStringList kTags = {
    QStringLiteral("PEDIDO"),     QStringLiteral("PEDIDO_ITEM"),     QStringLiteral("PEDIDO_PGTO"),
    QStringLiteral("TRANSF"),     QStringLiteral("TRANSFDET"),       QStringLiteral("PEDIDO_CANCELADO"),
    QStringLiteral("GRUPO_TRIB"), QStringLiteral("UNIDADE"),         QStringLiteral("GRUPO"),
    QStringLiteral("PRODUTO"),    QStringLiteral("PRODUTO_EMPRESA"), QStringLiteral("SITUACAO_CLI"),
    QStringLiteral("PESSOA"),     QStringLiteral("PESSOA_ENDERECO"),
};
const QString kFalha = QStringLiteral("falha");
const QString kSentinela = QStringLiteral("<texto de antes>");

struct Modelo {
    std::vector<std::pair<QString, QString>> registros;
    QString textoLog = kSentinela;
    bool importado = true;
};

/// What the grammar says of these bytes, written from its rules and nothing else.
Modelo modelo(QByteArray bytes)
{
    Modelo m;
    const qsizetype ctrlZ = bytes.indexOf('\x1A');
    if (ctrlZ >= 0)
        bytes.truncate(ctrlZ);
    for (QByteArray linhaBruta : bytes.split('\n')) {
        linhaBruta.replace("\r", "");
        const QString linha = decodificaWindows1252(linhaBruta);
        bool branca = true;
        for (const QChar c : linha)
            branca = branca && c.unicode() <= 32;
        if (branca)
            continue;
        m.textoLog = linha.left(250);
        const qsizetype barra = linha.indexOf(u'|');
        if (barra <= 0)
            continue;  // no tag: matches no kind
        const QString tag = linha.left(barra);
        if (!kTags.contains(tag))
            continue;
        const QString resto = linha.mid(barra + 1);
        m.registros.emplace_back(tag, resto);
        const qsizetype fimCampo = resto.indexOf(u'|');
        if (fimCampo > 0 && resto.left(fimCampo) == kFalha) {
            m.importado = false;
            break;
        }
    }
    return m;
}

std::unique_ptr<QTemporaryDir> pasta;
// The file's connection, never configured nor opened: the reading loop alone sends nothing.
// Never destroyed: at exit Qt's SQL registry may be gone before the statics of this file.
TSQLConnection* semBanco = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    iniciaFuzz();
    // A file is written per input: in memory where the machine has a memory file system.
    pasta = QDir(QStringLiteral("/dev/shm")).exists()
                ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/quibral-fuzz-XXXXXX"))
                : std::make_unique<QTemporaryDir>();
    if (!pasta->isValid())
        abandonaFuzz("temporary folder", pasta->errorString());
    semBanco = new TSQLConnection(QStringLiteral("SemBanco"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    const QString caminho = pasta->filePath(QStringLiteral("entrada.Ped"));
    {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size())
            falhaFuzz("write the input file", caminho);
    }

    ContextoArquivo arquivo(*semBanco, ContextoEmpresa{}, caminho);
    arquivo.TextoLog = kSentinela;
    std::vector<std::pair<QString, QString>> recebidos;
    bool gravou = false;
    std::vector<TipoRegistro> tipos;
    for (const QString& tag : kTags) {
        tipos.push_back({tag, [&recebidos, &arquivo, tag](QString& tupla) {
                             recebidos.emplace_back(tag, tupla);
                             EXIGE(&tupla == &arquivo.LinhaAtual, tag);
                             if (ExtraiCampo(QStringLiteral("|"), tupla) == kFalha)
                                 throw Erro(QStringLiteral("registro recusado"));
                         }});
    }
    // The reading loop alone: no database here, so no file transaction (which needs a connection).
    OpcoesLeitura opcoes;
    opcoes.transacao = false;
    const bool importado = LeArquivoIntercambio(arquivo, tipos, [&gravou] { gravou = true; }, opcoes).importado;

    const Modelo esperado = modelo(bytes);
    EXIGE(importado == esperado.importado, QString::fromLatin1(bytes.toHex()));
    EXIGE(gravou == esperado.importado, QString::fromLatin1(bytes.toHex()));
    EXIGE(recebidos.size() == esperado.registros.size(),
          QStringLiteral("%1 records, expected %2").arg(recebidos.size()).arg(esperado.registros.size()));
    for (std::size_t i = 0; i < recebidos.size(); ++i) {
        EXIGE(recebidos[i] == esperado.registros[i],
              recebidos[i].first + u'|' + recebidos[i].second + QStringLiteral(" <> ") + esperado.registros[i].first +
                  u'|' + esperado.registros[i].second);
    }
    EXIGE(arquivo.TextoLog == esperado.textoLog, arquivo.TextoLog);
    // a failed file holds one import-log row, with the log text of the moment it failed
    EXIGE(arquivo.textosDoLog() == (importado ? QStringList() : QStringList{esperado.textoLog}),
          arquivo.textosDoLog().join(u'\n'));
    return 0;
}
