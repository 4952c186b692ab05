// Hostile input through the whole pickup and import, on each database form: texts that look
// like SQL, huge lines, NUL and undefined bytes, byte-order marks, empty and blank files,
// things in the exchange folder that are not plain files, names that look like paths, files
// that cannot be read, vanish or are still being written, numbers at the edges, and an
// exchange root that is empty, relative or a file. Each case states what must happen: the log
// row or program-log line, the file kept or taken, nothing written outside the work folder,
// nothing lost, no hang.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/ImportaController.h"
#include "importing/LayoutsCadastro.h"
#include "importing/LogImportacaoController.h"
#include "platform/Windows1252.h"
#include "schema/Ddl.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"
#include "support/SemPrivilegio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace estoque;

constexpr qsizetype k20MB = 20 * 1024 * 1024;

/// Records what the window would show of each file.
struct Observador : ObservadorCiclo {
    void arquivoTratado(const QString& tipo, const QString& nome, bool importado, bool noticia) override
    {
        if (importado || noticia)
            tratados << tipo + u':' + nome + (importado ? QString() : QStringLiteral("!"));
    }
    QStringList tratados;
};

/// Every entry under `raiz`, links not followed, as "mode size mtime" by path relative to
/// `raiz` (a folder by its mode alone: its entries are listed themselves); entries under
/// `exceto` (relative) are left out.
QMap<QString, QString> foto(const QString& raiz, const QString& exceto = {})
{
    QMap<QString, QString> entradas;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = QDir(raiz).relativeFilePath(caminho);
        if (!exceto.isEmpty() && (relativo == exceto || relativo.startsWith(exceto + u'/')))
            continue;
        struct stat st {};
        if (lstat(QFile::encodeName(caminho).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            entradas.insert(relativo, QStringLiteral("%1").arg(st.st_mode, 0, 8));
            continue;
        }
        entradas.insert(relativo, QStringLiteral("%1 %2 %3.%4")
                                      .arg(st.st_mode, 0, 8)
                                      .arg(st.st_size)
                                      .arg(st.st_mtim.tv_sec)
                                      .arg(st.st_mtim.tv_nsec));
    }
    return entradas;
}

class EntradaHostilTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        raiz = troca.path() + QStringLiteral("/pdv/");
        fora = troca.path() + QStringLiteral("/fora/");
        QDir().mkpath(fora);
        pastaEmpresa = loja->usaPastaDeTroca(raiz);
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
        trabalho = CicloImportacao::pastaDeTrabalho();
        programa = QFileInfo(trabalho).path();
        inicial = leEstoque(*loja);
    }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }

    /// Writes a file of the exchange folder (Windows-1252, CR LF).
    QString escreve(const QString& nome, const QStringList& linhas)
    {
        QByteArray bytes;
        for (const QString& linha : linhas)
            bytes += codificaWindows1252(linha) + "\r\n";
        return escreveBytes(nome, bytes);
    }
    QString escreveBytes(const QString& nome, const QByteArray& bytes, const QString& pasta = {})
    {
        QFile f((pasta.isEmpty() ? pastaEmpresa : pasta) + nome);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + f.fileName().toStdString());
        return f.fileName();
    }
    bool existe(const QString& nome) const { return QFileInfo::exists(pastaEmpresa + nome); }
    QStringList logs() { return conteudo(*loja, QStringLiteral("SELECT LOG_ERRO FROM LOG_IMPORTACAO ORDER BY ID")); }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    int conta(const QString& tabela) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    /// Everything the imports write, to tell that a failed file left nothing behind.
    QStringList gravado()
    {
        QStringList tudo;
        for (const char* tabela : {"ORCAMENTO_PEDIDO_VENDA_CAB", "ORCAMENTO_PEDIDO_VENDA_DET", "TOTAL_TIPO_PGTO", "PESSOA",
                                   "PESSOA_ENDERECO", "MOV_INTERNA", "ITENS_MOV_INTERNA", "PRODUTO", "PRODUTO_EMPRESA",
                                   "PRODUTO_LOCAL", "UNIDADE_PRODUTO", "GRUPO", "GRUPO_TRIBUTARIO", "SITUACAO_PESSOA"})
            tudo << conteudo(*loja, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(tabela)));
        return tudo;
    }
    /// The program folder without its work folder, the exchange tree and the outside folder.
    QMap<QString, QString> fotoForaDoTrabalho()
    {
        QMap<QString, QString> tudo = foto(troca.path());
        const QMap<QString, QString> doPrograma = foto(programa, QStringLiteral("Script"));
        for (auto it = doPrograma.begin(); it != doPrograma.end(); ++it) {
            // The program's own record of the failures it wrote, under its fixed name.
            if (it.key() != QStringLiteral("FalhasRegistradas.json"))
                tudo.insert(QStringLiteral("<programa>/") + it.key(), it.value());
        }
        return tudo;
    }

    /// Sets the exchange root as the back office would (bound: the text may hold anything).
    void defineRemoteApp(const QString& remoteApp)
    {
        QSqlQuery q(loja->conexao().banco());
        q.prepare(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = ? WHERE ID = 1"));
        q.addBindValue(remoteApp);
        if (!q.exec())
            throw std::runtime_error("cannot set REMOTEAPP: " + q.lastError().text().toStdString());
    }
    /// True when there is at least one log row and every one holds `texto` (a record filler and
    /// the file may each log the same text).
    bool logsSaoTodos(const QString& texto)
    {
        const QStringList linhas = logs();
        bool todas = !linhas.isEmpty();
        for (const QString& linha : linhas)
            todas = todas && linha == texto;
        return todas;
    }

    std::unique_ptr<LojaDeTeste> loja;
    QTemporaryDir troca;
    QString raiz, pastaEmpresa, fora, trabalho, programa;
    Observador observador;
    std::unique_ptr<CicloImportacao> ciclo;
    Estoque inicial;
    GravadorLog log;
};

/// An order of one item of the plain product, taken from location 2.
QStringList pedido(const QString& uid, const QString& quantidade = QStringLiteral("2"), QMap<QString, QString> cabecalho = {},
                   QMap<QString, QString> item = {})
{
    return {linhaPedido(uid, 1, cabecalho), linhaItem(kSimples, quantidade, 2, item)};
}

/// The rest of a record line after its tag.
QString resto(const QString& linha)
{
    return linha.mid(linha.indexOf(u'|') + 1);
}

// ---- Texts ----------------------------------------------------------------------------------

TEST_P(EntradaHostilTest, TextsThatLookLikeSqlAreStoredVerbatim)
{
    const QStringList textos = {
        QStringLiteral("O'Brien d''água"),
        QStringLiteral("'; DROP TABLE PESSOA; --"),
        QStringLiteral("a;b;c; DELETE FROM ORCAMENTO_PEDIDO_VENDA_CAB"),
        QStringLiteral("x -- comentário até o fim"),
        QStringLiteral("/* bloco */ SELECT * FROM EMPRESA /*"),
        QStringLiteral("\" aspas \"duplas\" \""),
        QStringLiteral("1' OR '1'='1"),
        QStringLiteral("\\' barra invertida \\\\"),
        QStringLiteral("`crase` %s %n {0} ${x} :pID ? @v"),
        QStringLiteral("UNION SELECT NULL, NULL FROM RDB$DATABASE"),
    };
    OpcoesEstoque opcoes(*loja->dm, "S");
    if (GetParam() != FormaBanco::MySQL)  // the store's people hold keys 5 and 1000; new ones go above
        loja->banco.executa(QStringLiteral("ALTER TABLE PESSOA ALTER COLUMN ID RESTART WITH 2000"));
    for (qsizetype i = 0; i < textos.size(); ++i) {
        const QString& t = textos[i];
        // The order key, the customer's document and name, and a free text, all hostile.
        escreve(QStringLiteral("%1.Ped").arg(i, 2, 10, QLatin1Char('0')),
                pedido(QStringLiteral("U%1 ").arg(i) + t, QStringLiteral("1"),
                       {{QStringLiteral("OBSERVACOES"), t},
                        {QStringLiteral("NOME"), t},
                        {QStringLiteral("ID_PESSOA"), QStringLiteral("0")},
                        {QStringLiteral("CPF_CNPJ"), t.left(10) + QString::number(i)}}));
        // The same text as an SQL literal of the unit and person-situation records.
        QString literal = t;
        literal.replace(u'\'', QStringLiteral("''"));
        escreve(QStringLiteral("%1.Pro").arg(i, 2, 10, QLatin1Char('0')),
                {QStringLiteral("UNIDADE|%1|'U%1'|'%2'|'S'|").arg(100 + i).arg(literal)});
        escreve(QStringLiteral("%1.Cli").arg(i, 2, 10, QLatin1Char('0')),
                {QStringLiteral("SITUACAO_CLI|%1|'S%1'|'%2'|").arg(100 + i).arg(literal)});
    }
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();  // the same orders again: recognised by their hostile keys

    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(pastaEmpresa).isEmpty());
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB")), textos.size());
    for (qsizetype i = 0; i < textos.size(); ++i) {
        const QString& t = textos[i];
        const QString uid = QStringLiteral("U%1 ").arg(i) + t;
        QSqlQuery q(loja->conexao().banco());
        q.prepare(QStringLiteral("SELECT OBSERVACOES, NOME, ID_PESSOA FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = ?"));
        q.addBindValue(uid);
        ASSERT_TRUE(q.exec() && q.next()) << uid.toStdString();
        EXPECT_EQ(q.value(0).toString(), t);
        EXPECT_EQ(q.value(1).toString(), t);
        QSqlQuery p(loja->conexao().banco());
        p.prepare(QStringLiteral("SELECT CPF_CNPJ, NOME FROM PESSOA WHERE ID = ?"));
        p.addBindValue(q.value(2));
        ASSERT_TRUE(p.exec() && p.next()) << uid.toStdString() << "\n" << log.tudo().toStdString();
        EXPECT_EQ(p.value(0).toString(), t.left(10) + QString::number(i));
        EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM UNIDADE_PRODUTO WHERE ID = %1").arg(100 + i)).toString(), t);
        EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM SITUACAO_PESSOA WHERE ID = %1").arg(100 + i)).toString(), t);
    }
    // every table still there, and the stock taken once per order
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 2 + textos.size());
    EXPECT_EQ(conta(QStringLiteral("EMPRESA")), 3);
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)),
              (Estoque{{pe(1, kSimples), -1.0 * textos.size()}, {pl(1, 2, kSimples), -1.0 * textos.size()}}));
}

// ---- Huge lines ------------------------------------------------------------------------------

TEST_P(EntradaHostilTest, LinesOverSixtyFourKibFailTheirFileWithTheReason)
{
    constexpr qsizetype k64KiB = 64 * 1024;
    const QByteArray cabecalho = codificaWindows1252(linhaPedido(QStringLiteral("P-GRANDE"), 1)) + "\r\n";
    const QByteArray item = codificaWindows1252(linhaItem(kSimples, QStringLiteral("1"), 2)) + "\r\n";
    const QByteArray unidade = "UNIDADE|7|'UN'|'Unidade'|'S'|\r\n";
    // A line of no kind, `n` bytes long without its end.
    auto comentario = [](qsizetype n) { return "COMENTARIO|" + QByteArray(n - 11, 'c'); };
    const struct {
        const char* nome;
        QByteArray bytes;
        qint64 linhaLonga;  ///< the line that fails the file; 0 when it imports
    } casos[] = {
        {"semfim.Pro", QByteArray(70 * 1024, 'x'), 1},                    // 70 KiB and no line end at all
        {"dois.Ped", QByteArray(2 * 1024 * 1024, 'y') + "\r\n", 1},        // a 2 MB file of one line
        {"meio.Ped", cabecalho + comentario(k20MB) + "\r\n" + item, 2},   // records before and after it
        {"nulos.Ped", cabecalho + QByteArray(k64KiB + 1, '\0'), 2},      // one byte over, NULs
        {"limite.Pro", comentario(k64KiB) + "\r\n" + unidade, 0},         // exactly 64 KiB: a line like any other
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString nome = QString::fromLatin1(caso.nome);
        const QString tipo = QFileInfo(nome).suffix();
        escreveBytes(nome, caso.bytes);
        loja->banco.executa(QStringLiteral("DELETE FROM LOG_IMPORTACAO"));
        const QStringList antes = gravado();
        log.linhas.clear();
        observador.tratados.clear();

        ciclo->ImportaPDV(tipo);

        const bool importado = caso.linhaLonga == 0;
        EXPECT_EQ(existe(nome), !importado);
        EXPECT_EQ(observador.tratados, QStringList{tipo + u':' + nome + (importado ? QString() : QStringLiteral("!"))});
        if (importado) {
            EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').left(300).toStdString();
        } else {
            const QString motivo = QStringLiteral("Linha %1 com mais de 65536 bytes (64 KiB)").arg(caso.linhaLonga);
            // the handler's reason, shown as the file's failure
            ASSERT_TRUE(ciclo->falhas().contains(tipo + u'/' + nome));
            EXPECT_TRUE(ciclo->falhas()[tipo + u'/' + nome].motivo.startsWith(motivo))
                << ciclo->falhas()[tipo + u'/' + nome].motivo.toStdString();
            // one import-log row that says it, and the program log
            const QStringList linhas = logs();
            ASSERT_EQ(linhas.size(), 1) << linhas.join(u'\n').left(300).toStdString();
            EXPECT_TRUE(linhas[0].startsWith(motivo)) << linhas[0].left(300).toStdString();
            EXPECT_EQ(log.linhas.filter(motivo).size(), 1) << log.tudo().left(2000).toStdString();
            EXPECT_EQ(gravado(), antes);  // nothing of the failed file stays
        }
        for (const QString& linha : log.linhas)
            EXPECT_LE(linha.size(), 4100) << linha.left(120).toStdString();
        // the next file still goes through: the connection survived
        escreve(QStringLiteral("depois.Pro"), {QStringLiteral("UNIDADE|8|'UN'|'Depois'|'S'|")});
        ciclo->ImportaPDV(QStringLiteral("Pro"));
        EXPECT_FALSE(existe(QStringLiteral("depois.Pro"))) << log.tudo().left(2000).toStdString();
        QFile::remove(pastaEmpresa + nome);
    }
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_DET")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM UNIDADE_PRODUTO WHERE ID = 7")).toString(), QStringLiteral("Unidade"));
}

TEST_P(EntradaHostilTest, LongLineFailsAFileReadOutsideAPassToo)
{
    const QString caminho = escreveBytes(QStringLiteral("avulso.Pro"), QByteArray(70 * 1024, 'x'), fora);
    const ResultadoImportacao resultado = importaAvulso(loja->conexao(), ciclo->contextoDaEmpresa(), caminho,
                                                        &TImportaController::GravarCargaProdutos);
    EXPECT_FALSE(resultado.importado);
    EXPECT_TRUE(resultado.motivo.startsWith(QStringLiteral("Linha 1 com mais de 65536 bytes (64 KiB)"))) << resultado.motivo.toStdString();
    EXPECT_EQ(logs().size(), 1);
}

TEST_P(EntradaHostilTest, LogTextLongerThanItsColumnIsCutNotLost)
{
    // The width the system cuts at is the width of the column it creates.
    for (const TabelaDdl& tabela : tabelasSemValueObject()) {
        if (tabela.nome != u"LOG_IMPORTACAO")
            continue;
        for (const ColunaDdl& coluna : tabela.colunas) {
            if (coluna.nome == u"LOG_ERRO") {
                EXPECT_EQ(coluna.tamanho, TLogImportacaoController::kLarguraLogErro);
            }
        }
    }
    const struct {
        qsizetype tamanho;
        bool cortado;
    } casos[] = {{400, false}, {1000, false}, {1001, true}, {5000, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tamanho);
        loja->banco.executa(QStringLiteral("DELETE FROM LOG_IMPORTACAO"));
        log.linhas.clear();
        QString texto(caso.tamanho, u'ç');
        texto[0] = u'I';
        TLogImportacaoController::GravaLogImportacao(loja->conexao(), texto);
        EXPECT_EQ(logs(), QStringList{texto.left(TLogImportacaoController::kLarguraLogErro)});
        EXPECT_EQ(log.tudo().contains(QStringLiteral("cortado")), caso.cortado) << log.tudo().toStdString();
    }
}

// ---- Bytes ------------------------------------------------------------------------------------

TEST_P(EntradaHostilTest, NulAndUndefinedBytesAreTextLikeAnyOther)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    const QByteArray cabecalho = codificaWindows1252(linhaPedido(QStringLiteral("P-BYTES"), 1));
    const QByteArray item = codificaWindows1252(linhaItem(kSimples, QStringLiteral("1"), 2));
    // OBSERVACOES is field 21 of the header: raw bytes go before the "|" that ends it.
    QByteArray cabecalhoBytes = cabecalho;
    int barra = -1;
    for (int n = 0; n < 22; ++n)
        barra = static_cast<int>(cabecalho.indexOf('|', barra + 1));
    const QByteArray estranhos("a\0b\x81\x8D\x8F\x90\x9D" "c\x7F\x01z", 13);
    cabecalhoBytes.insert(barra, estranhos);
    escreveBytes(QStringLiteral("bytes.Ped"),
                 cabecalhoBytes + "\r\n" + item + "\r\n" +
                     QByteArray("PEDI\0DO_ITEM|x|\r\n", 17) +   // a NUL inside a tag: no kind
                     QByteArray("\0\0\0 \t\r\n", 7) +           // NULs and blanks: a blank line
                     QByteArray("PEDIDO\x81|y|\r\n"));          // an undefined byte in a tag: no kind
    ciclo->ImportaPDV(QStringLiteral("Ped"));

    EXPECT_FALSE(existe(QStringLiteral("bytes.Ped"))) << log.tudo().toStdString();
    EXPECT_TRUE(logs().isEmpty());
    const QString esperado = decodificaWindows1252(estranhos);
    EXPECT_EQ(esperado.size(), 13);
    EXPECT_EQ(esperado[1], QChar(0));
    EXPECT_EQ(esperado[3], QChar(0x81));
    EXPECT_EQ(valor(QStringLiteral("SELECT OBSERVACOES FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'P-BYTES'")).toString(),
              esperado);
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_DET")), 1);
}

TEST_P(EntradaHostilTest, ByteOrderMarkMakesTheFirstLineOfNoKind)
{
    escreveBytes(QStringLiteral("bom.Pro"), "\xEF\xBB\xBFUNIDADE|1|'UN'|'Primeira'|'S'|\r\nUNIDADE|2|'CX'|'Segunda'|'S'|\r\n");
    ciclo->ImportaPDV(QStringLiteral("Pro"));
    EXPECT_FALSE(existe(QStringLiteral("bom.Pro")));
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_FALSE(valor(QStringLiteral("SELECT ID FROM UNIDADE_PRODUTO WHERE ID = 1")).isValid());
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM UNIDADE_PRODUTO WHERE ID = 2")).toString(), QStringLiteral("Segunda"));
}

TEST_P(EntradaHostilTest, EmptyBlankAndGarbageFilesImportNothing)
{
    const struct {
        const char* nome;
        QByteArray bytes;
    } casos[] = {
        {"vazio.Cli", {}},
        {"vazio.Pro", {}},
        {"vazio.Trf", {}},
        {"vazio.Ped", {}},
        {"vazio.Can", {}},
        {"brancos.Ped", QByteArray(" \t \r\n\r\n   \n\t\x0B\x0C\r\n\x1A" "PEDIDO|depois do fim|")},
        {"brancos.Pro", QByteArray(4096, ' ') + "\r\n\r\n"},
        // A broken till's file: no line of any record of the kind.
        {"lixo.Ped", QByteArray("\x8F\x00\xFFzz|PEDIDOX|1|2\r\nITEM|3\r\n\x01\x02\x03")},
        {"lixo.Trf", QByteArray("MZ\x90\x00\x03\x00\x00\x00\x04\x00")},
    };
    const QStringList antes = gravado();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString nome = QString::fromLatin1(caso.nome);
        escreveBytes(nome, caso.bytes);
        GravadorLog log;
        ciclo->ImportaPDV(QFileInfo(nome).suffix());
        EXPECT_FALSE(existe(nome));
        EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
        // A movement file names itself in the program log: nothing of it was imported.
        if (QFileInfo(nome).suffix() != u"Cli" && QFileInfo(nome).suffix() != u"Pro") {
            EXPECT_TRUE(log.tudo().contains(nome)) << log.tudo().toStdString();
        }
    }
    // No empty order or movement header: nothing at all was written.
    EXPECT_EQ(gravado(), antes);
}

TEST_P(EntradaHostilTest, MovementRecordsWithoutTheirHeaderFailTheFile)
{
    const struct {
        const char* nome;
        QStringList linhas;
    } casos[] = {
        {"semcabecalho.Ped", {linhaItem(kSimples, QStringLiteral("3"), 2), linhaPagamento(QStringLiteral("10.00"))}},
        {"semcabecalho.Trf", {linhaTransfDet(kSimples, QStringLiteral("5"))}},
    };
    const QStringList antes = gravado();
    int linhasDeLog = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString nome = QString::fromLatin1(caso.nome);
        escreve(nome, caso.linhas);
        ciclo->ImportaPDV(QFileInfo(nome).suffix());
        EXPECT_TRUE(existe(nome));
        EXPECT_EQ(logs().size(), ++linhasDeLog) << logs().join(u'\n').toStdString();
    }
    EXPECT_EQ(gravado(), antes);
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), Estoque{});
}

// ---- What is in the exchange folder ---------------------------------------------------------

TEST_P(EntradaHostilTest, OnlyPlainFilesArePickedUpAndNothingOutsideIsTouched)
{
    const QString alvo = escreveBytes(QStringLiteral("alvo.Ped"), codificaWindows1252(linhaPedido(QStringLiteral("FORA"), 1)), fora);
    QDir().mkpath(fora + QStringLiteral("pasta"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pastaEmpresa + QStringLiteral("fila.Ped")).constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkpath(pastaEmpresa + QStringLiteral("pasta.Ped")));
    escreve(QStringLiteral("pasta.Ped/dentro.Ped"), pedido(QStringLiteral("DENTRO")));
    ASSERT_TRUE(QFile::link(alvo, pastaEmpresa + QStringLiteral("link.Ped")));
    ASSERT_TRUE(QFile::link(fora + QStringLiteral("pasta"), pastaEmpresa + QStringLiteral("linkpasta.Ped")));
    ASSERT_TRUE(QFile::link(fora + QStringLiteral("nada"), pastaEmpresa + QStringLiteral("quebrado.Ped")));
    escreve(QStringLiteral("bom.Ped"), pedido(QStringLiteral("BOM")));
    // A link in the work folder under the name of a file to pick up: the copy replaces the link
    // and never writes through it.
    QDir().mkpath(trabalho);
    ASSERT_TRUE(QFile::link(alvo, trabalho + QStringLiteral("/bom.Ped")));

    const QMap<QString, QString> antes = fotoForaDoTrabalho();
    // A FIFO opened for reading would wait for a writer for ever: if the pass hangs, open its
    // writing end so that the test ends and fails instead of hanging.
    std::mutex m;
    std::condition_variable terminou;
    bool fim = false;
    std::atomic<bool> destravou{false};
    std::thread guarda([&] {
        std::unique_lock trava(m);
        if (!terminou.wait_for(trava, std::chrono::seconds(120), [&] { return fim; })) {
            destravou = true;
            const int fd = open(QFile::encodeName(pastaEmpresa + QStringLiteral("fila.Ped")).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    });
    ciclo->ExecutarImportacao();
    {
        std::lock_guard trava(m);
        fim = true;
    }
    terminou.notify_all();
    guarda.join();
    ASSERT_FALSE(destravou) << "the pass waited on the FIFO";

    EXPECT_EQ(observador.tratados, QStringList{QStringLiteral("Ped:bom.Ped")});
    EXPECT_TRUE(logs().isEmpty());
    QMap<QString, QString> depois = fotoForaDoTrabalho();
    EXPECT_TRUE(antes.contains(QStringLiteral("pdv/EMPRESA1/bom.Ped")));
    EXPECT_FALSE(depois.contains(QStringLiteral("pdv/EMPRESA1/bom.Ped")));
    QMap<QString, QString> esperado = antes;
    esperado.remove(QStringLiteral("pdv/EMPRESA1/bom.Ped"));
    EXPECT_EQ(depois, esperado);
    const QFileInfo copia(trabalho + QStringLiteral("/bom.Ped"));
    EXPECT_FALSE(copia.isSymLink());
    EXPECT_TRUE(copia.isFile());
    EXPECT_EQ(QDir(trabalho).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("bom.Ped")});
    EXPECT_FALSE(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'FORA'")).isValid());
    EXPECT_FALSE(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'DENTRO'")).isValid());
}

TEST_P(EntradaHostilTest, NamesThatLookLikePathsStayInsideTheWorkFolder)
{
    // A name starting with "." is a hidden file here and is never listed.
    escreve(QStringLiteral("..\\..\\x.Ped"), pedido(QStringLiteral("OCULTO")));
    escreve(QStringLiteral("a\\..\\..\\x.Ped"), pedido(QStringLiteral("BARRAS")));
    const QString itemRuim = linhaItem(kSimples, QStringLiteral("1,5"), 2);
    escreve(QStringLiteral("a\\..\\..\\y.Ped"), {linhaPedido(QStringLiteral("BARRAS-2"), 1), itemRuim});
    const QMap<QString, QString> antes = fotoForaDoTrabalho();

    ciclo->ExecutarImportacao();

    EXPECT_EQ(observador.tratados,
              (QStringList{QStringLiteral("Ped:a\\..\\..\\x.Ped"), QStringLiteral("Ped:a\\..\\..\\y.Ped!")}));
    EXPECT_TRUE(existe(QStringLiteral("..\\..\\x.Ped")));
    EXPECT_FALSE(existe(QStringLiteral("a\\..\\..\\x.Ped")));
    EXPECT_TRUE(existe(QStringLiteral("a\\..\\..\\y.Ped")));  // failed: kept
    EXPECT_EQ(QDir(trabalho).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("a\\..\\..\\x.Ped"), QStringLiteral("a\\..\\..\\y.Ped")}));
    QMap<QString, QString> esperado = antes;
    esperado.remove(QStringLiteral("pdv/EMPRESA1/a\\..\\..\\x.Ped"));
    EXPECT_EQ(fotoForaDoTrabalho(), esperado);
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/x.Ped")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(programa).path() + QStringLiteral("/x.Ped")));
    EXPECT_GT(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'BARRAS'")).toInt(), 0);
    EXPECT_FALSE(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'OCULTO'")).isValid());
    EXPECT_TRUE(logsSaoTodos(resto(itemRuim))) << logs().join(u'\n').toStdString();
}

TEST_P(EntradaHostilTest, CopyThatFailsMakesAFailingFileWithItsReason)
{
    // A plain file put in the exchange folder's place of a listed one between the listing and
    // the copy: what it becomes.
    const QString parametros = escreveBytes(QStringLiteral("MySQL_DBExpress_conn.txt"), "Password=segredo\r\n", fora);
    using Troca = std::function<void(const QString& remoto)>;
    const Troca nenhuma = [](const QString&) {};
    const struct {
        const char* caso;
        Troca troca;
        bool semPrivilegio;  ///< copied as the service account: root's right to read anything taken away
        bool discoCheio;     ///< the work folder's disk fills after the first block
        QString motivo;
        bool importaDepois;  ///< once the cause is gone, the next pass imports it
    } casos[] = {
        {"sem permissão", [](const QString& r) { chmod(QFile::encodeName(r).constData(), 0); }, true, false,
         QString::fromLocal8Bit(std::strerror(EACCES)), true},
        {"disco cheio", nenhuma, false, true, QString::fromLocal8Bit(std::strerror(ENOSPC)), true},
        {"link", [&](const QString& r) { QFile::remove(r); QFile::link(parametros, r); }, false, false,
         QStringLiteral("link simbólico"), false},
        {"fila", [](const QString& r) { QFile::remove(r); mkfifo(QFile::encodeName(r).constData(), 0644); }, false, false,
         QStringLiteral("não é um arquivo comum"), false},
        {"pasta", [](const QString& r) { QFile::remove(r); QDir().mkpath(r); }, false, false,
         QStringLiteral("não é um arquivo comum"), false},
    };
    QStringList comentarios;
    for (int i = 0; i < 100; ++i)
        comentarios << QStringLiteral("COMENTARIO|") + QString(1000, u'c');  // more than one block of the copy
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        ++n;
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
        QDir(trabalho).removeRecursively();
        loja->banco.executa(QStringLiteral("DELETE FROM LOG_IMPORTACAO"));
        log.linhas.clear();
        observador.tratados.clear();
        const QString a = escreve(QStringLiteral("a.Ped"), pedido(QStringLiteral("FALHA-%1").arg(n)) + comentarios);
        escreve(QStringLiteral("b.Ped"), pedido(QStringLiteral("ABERTO-%1").arg(n)));
        bool trocado = false;
        bool semPrivilegio = false;
        ciclo->defineCopia([&](const QString& remoto, const QString& local) {
            if (remoto != a)
                return copiaArquivoEstavel(remoto, local);
            if (!trocado)
                caso.troca(remoto);
            trocado = true;
            std::optional<SemPrivilegioDeLeitura> reduzido;
            if (caso.semPrivilegio) {
                reduzido.emplace();
                semPrivilegio = !QFile(remoto).open(QIODevice::ReadOnly);
            }
            int blocos = 0;
            const EscritaDaCopia cheio = [&blocos](int fd, const char* dados, qint64 tamanho) {
                if (++blocos > 1) {
                    errno = ENOSPC;
                    return false;
                }
                return write(fd, dados, static_cast<size_t>(tamanho)) == tamanho;
            };
            return copiaArquivoEstavel(remoto, local, caso.discoCheio ? cheio : EscritaDaCopia{});
        });
        ciclo->ImportaPDV(QStringLiteral("Ped"));
        if (caso.semPrivilegio) {
            ASSERT_TRUE(semPrivilegio) << "this thread could still read a mode-000 file";
        }
        ASSERT_TRUE(ciclo->falhas().contains(QStringLiteral("Ped/a.Ped")));
        const FalhaArquivo falha = ciclo->falhas()[QStringLiteral("Ped/a.Ped")];
        EXPECT_EQ(falha.etapa, FalhaArquivo::Etapa::Copia);
        EXPECT_TRUE(falha.motivo.contains(caso.motivo)) << falha.motivo.toStdString();
        // The same failure at the next pass is not said again; a link, a pipe or a folder is no
        // longer listed at all, and its failure is forgotten with it.
        ciclo->ImportaPDV(QStringLiteral("Ped"));
        EXPECT_EQ(ciclo->falhas().contains(QStringLiteral("Ped/a.Ped")), caso.importaDepois);
        if (caso.importaDepois) {
            EXPECT_EQ(ciclo->falhas()[QStringLiteral("Ped/a.Ped")].tentativas, 2);
        }

        EXPECT_EQ(observador.tratados, (QStringList{QStringLiteral("Ped:a.Ped!"), QStringLiteral("Ped:b.Ped")}));
        EXPECT_TRUE(QFileInfo::exists(a) || QFileInfo(a).isSymLink());
        // one import-log row and one program-log line, with the reason
        ASSERT_EQ(logs().size(), 1);
        EXPECT_TRUE(logs()[0].contains(caso.motivo)) << logs()[0].toStdString();
        EXPECT_EQ(log.linhas.filter(caso.motivo).size(), 1) << log.tudo().toStdString();
        // nothing of it in the work folder: no copy, no half copy, nothing read through a link
        EXPECT_EQ(QDir(trabalho).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("b.Ped")});
        EXPECT_FALSE(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'FALHA-%1'").arg(n)).isValid());

        if (caso.importaDepois) {
            // The disk has room again, or the account may read it (root does): imported once
            // its pause is over.
            ciclo->defineCopia({});
            ciclo->defineRelogio([] { return qint64(24) * 3600 * 1000; });
            ciclo->ImportaPDV(QStringLiteral("Ped"));
            EXPECT_FALSE(existe(QStringLiteral("a.Ped")));
            EXPECT_GT(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'FALHA-%1'").arg(n)).toInt(), 0);
            EXPECT_TRUE(ciclo->falhas().isEmpty());
        }
        QFile::remove(a);
        QDir(a).removeRecursively();
    }
    QFile f(parametros);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Password=segredo\r\n"));
}

TEST_P(EntradaHostilTest, FileThatVanishesBeforeItsCopyIsSkippedSilently)
{
    escreve(QStringLiteral("a.Ped"), pedido(QStringLiteral("SUMIU")));
    escreve(QStringLiteral("b.Ped"), pedido(QStringLiteral("FICOU")));
    ciclo->defineCopia([](const QString& remoto, const QString& local) {
        if (QFileInfo(remoto).fileName() == u"a.Ped")
            QFile::remove(remoto);  // taken away by someone else between listing and copy
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ImportaPDV(QStringLiteral("Ped"));
    EXPECT_EQ(observador.tratados, QStringList{QStringLiteral("Ped:b.Ped")});
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(trabalho + QStringLiteral("/a.Ped")));
    EXPECT_FALSE(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'SUMIU'")).isValid());
    EXPECT_GT(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'FICOU'")).toInt(), 0);
}

/// Appends to a file the moment another open of it starts reading, and tells whether the
/// append landed while that reader still had the file open.
class EscritorDuranteACopia {
public:
    EscritorDuranteACopia(const QString& caminho, QByteArray acrescimo) : m_acrescimo(std::move(acrescimo))
    {
        m_escrita = open(QFile::encodeName(caminho).constData(), O_WRONLY | O_APPEND);
        m_inotify = inotify_init1(IN_CLOEXEC);
        if (m_escrita < 0 || m_inotify < 0 ||
            inotify_add_watch(m_inotify, QFile::encodeName(caminho).constData(), IN_ACCESS | IN_CLOSE_NOWRITE | IN_MODIFY) < 0)
            throw std::runtime_error("cannot watch " + caminho.toStdString());
        m_thread = std::thread([this] { vigia(); });
    }
    ~EscritorDuranteACopia()
    {
        espera();
        close(m_escrita);
        close(m_inotify);
    }
    /// Waits until the reader closed the file (or the watch gave up).
    void espera()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    /// After `espera`.
    bool dentroDaCopia() const { return m_dentro; }

private:
    /// The events in order: the reader's first read, our write, then the reader's close. The
    /// write counts as inside the copy when its event comes before the close.
    void vigia()
    {
        bool escreveu = false;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            // A hang guard, not a timing: a reader that never comes ends the watch.
            pollfd espera{m_inotify, POLLIN, 0};
            if (poll(&espera, 1, 120000) <= 0)
                return;
            const ssize_t n = read(m_inotify, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t i = 0; i < n;) {
                const auto* evento = reinterpret_cast<const inotify_event*>(buffer + i);
                i += static_cast<ssize_t>(sizeof(inotify_event) + evento->len);
                if ((evento->mask & IN_ACCESS) && !escreveu) {
                    escreveu = true;
                    if (write(m_escrita, m_acrescimo.constData(), static_cast<size_t>(m_acrescimo.size())) != m_acrescimo.size())
                        return;
                } else if ((evento->mask & IN_MODIFY) && escreveu) {
                    m_dentro = true;  // our write, seen before any close
                } else if ((evento->mask & IN_CLOSE_NOWRITE) && escreveu) {
                    return;
                }
            }
        }
    }

    QByteArray m_acrescimo;
    int m_escrita = -1;
    int m_inotify = -1;
    bool m_dentro = false;
    std::thread m_thread;
};

TEST_P(EntradaHostilTest, FileStillBeingWrittenIsRefusedAndTakenWholeLater)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    // A file long enough that the copy takes a while: a header, 16 MB of lines of no kind, one item;
    // the till appends the second item while the copy reads.
    QByteArray comentarios;
    const QByteArray comentario = "COMENTARIO|" + QByteArray(1000, 'c') + "|\r\n";
    for (int i = 0; i < 16 * 1024; ++i)
        comentarios += comentario;
    const QByteArray comeco = codificaWindows1252(linhaPedido(QStringLiteral("ESCRITO"), 1)) + "\r\n" + comentarios +
                              codificaWindows1252(linhaItem(kSimples, QStringLiteral("1"), 2)) + "\r\n";
    const QByteArray segundoItem = codificaWindows1252(linhaItem(kSimples, QStringLiteral("4"), 2)) + "\r\n";
    bool refutada = false;
    // The append may come after the copy already ended (a busy machine): then that trial shows
    // nothing, and another file is tried.
    for (int tentativa = 0; tentativa < 20 && !refutada; ++tentativa) {
        const QString nome = QStringLiteral("t%1.Ped").arg(tentativa);
        escreveBytes(nome, comeco);
        observador.tratados.clear();
        bool dentro = false;
        {
            EscritorDuranteACopia escritor(pastaEmpresa + nome, segundoItem);
            ciclo->ImportaPDV(QStringLiteral("Ped"));
            escritor.espera();
            dentro = escritor.dentroDaCopia();
        }
        if (!dentro) {
            QFile::remove(pastaEmpresa + nome);
            loja->banco.executa(QStringLiteral("DELETE FROM ORCAMENTO_PEDIDO_VENDA_DET"));
            continue;
        }
        refutada = true;
        EXPECT_TRUE(observador.tratados.isEmpty()) << observador.tratados.join(u',').toStdString();
        EXPECT_TRUE(existe(nome));
        EXPECT_TRUE(logs().isEmpty());
        EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_DET")), 0);

        // Once the till is done, the next pass takes the whole file.
        ciclo->ImportaPDV(QStringLiteral("Ped"));
        EXPECT_EQ(observador.tratados, QStringList{QStringLiteral("Ped:") + nome});
        EXPECT_FALSE(existe(nome));
        EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT QUANTIDADE FROM ORCAMENTO_PEDIDO_VENDA_DET ORDER BY ID")).size(), 2);
    }
    EXPECT_TRUE(refutada) << "the append never landed inside a copy";
    EXPECT_TRUE(logs().isEmpty());
}

// ---- Numbers at the edges ---------------------------------------------------------------------

TEST_P(EntradaHostilTest, NumbersAtTheEdges)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    // Whole numbers out of 32 bits read as the field's default; "-0" is 0.
    escreve(QStringLiteral("n.Cli"),
            {registro(QStringLiteral("PESSOA"), layoutPessoa(),
                      {{QStringLiteral("NOME"), QStringLiteral("Borda")},
                       {QStringLiteral("CPF_CNPJ"), QStringLiteral("999")},
                       {QStringLiteral("ID_PAIS"), QStringLiteral("2147483648")},
                       {QStringLiteral("ID_VENDEDOR"), QStringLiteral("-2147483648")},
                       {QStringLiteral("ID_TABELA"), QStringLiteral("-0")},
                       {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("-0")}})});
    ciclo->ImportaPDV(QStringLiteral("Cli"));
    EXPECT_FALSE(existe(QStringLiteral("n.Cli")));
    const auto pessoa = consulta(*loja, QStringLiteral("SELECT ID_PAIS, ID_VENDEDOR, ID_TABELA, LIMITE_CREDITO FROM PESSOA "
                                                       "WHERE CPF_CNPJ = '999'"));
    ASSERT_EQ(pessoa.size(), 1u);
    EXPECT_EQ(pessoa[0].value(0).toInt(), 1058);
    EXPECT_EQ(pessoa[0].value(1).toLongLong(), -2147483648LL);
    EXPECT_EQ(pessoa[0].value(2).toInt(), 0);
    EXPECT_EQ(pessoa[0].value(3).toDouble(), 0.0);

    // Decimals: finite numbers in the double range pass the conversion; NaN, a lone exponent and
    // hexadecimal fail the record. What the conversion lets through, the column may still
    // refuse (1e308 in a DECIMAL(15,6)): the file fails whole either way.
    const struct {
        const char* quantidade;
        bool importado;
        double estoque;  ///< stock taken
    } casos[] = {
        {"-0", true, 0},    {"2.5e0", true, 2.5}, {"1e308", false, 0}, {"1e309", false, 0}, {"NaN", false, 0},
        {"Inf", false, 0}, {"1e", false, 0},     {"0x10", false, 0},  {"1,5", false, 0},   {"1e3", true, 1000},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quantidade);
        const QString quantidade = QString::fromLatin1(caso.quantidade);
        const QString item = linhaItem(kSimples, quantidade, 2);
        escreve(QStringLiteral("n.Ped"), {linhaPedido(QStringLiteral("N-") + quantidade, 1), item});
        loja->banco.executa(QStringLiteral("DELETE FROM LOG_IMPORTACAO"));
        const Estoque antes = leEstoque(*loja);
        const QStringList gravadoAntes = gravado();
        ciclo->ImportaPDV(QStringLiteral("Ped"));
        EXPECT_EQ(existe(QStringLiteral("n.Ped")), !caso.importado);
        if (caso.importado) {
            EXPECT_TRUE(logs().isEmpty());
            const Estoque esperado = caso.estoque == 0 ? Estoque{}
                                                       : Estoque{{pe(1, kSimples), -caso.estoque}, {pl(1, 2, kSimples), -caso.estoque}};
            EXPECT_EQ(mudancas(antes, leEstoque(*loja)), esperado);
        } else {
            EXPECT_TRUE(logsSaoTodos(resto(item))) << logs().join(u'\n').toStdString();
            EXPECT_EQ(gravado(), gravadoAntes);
        }
        QFile::remove(pastaEmpresa + QStringLiteral("n.Ped"));
    }

    // A whole number that a record requires fails it when out of 32 bits.
    loja->banco.executa(QStringLiteral("DELETE FROM LOG_IMPORTACAO"));
    const QString grupo = registro(QStringLiteral("GRUPO"), layoutGrupo(),
                                   {{QStringLiteral("ID"), QStringLiteral("70")}, {QStringLiteral("VALIDADE"), QStringLiteral("2147483648")}});
    escreve(QStringLiteral("g.Pro"), {grupo});
    ciclo->ImportaPDV(QStringLiteral("Pro"));
    EXPECT_TRUE(existe(QStringLiteral("g.Pro")));
    EXPECT_EQ(logs(), QStringList{resto(grupo)});
    EXPECT_EQ(conta(QStringLiteral("GRUPO")), 0);
}

// ---- The exchange root ------------------------------------------------------------------------

TEST_P(EntradaHostilTest, ExchangeRootThatIsEmptyRelativeOrAFileImportsNothing)
{
    const QString arquivo = escreveBytes(QStringLiteral("raiz.txt"), "nao sou pasta", fora);
    escreve(QStringLiteral("a.Ped"), pedido(QStringLiteral("NUNCA")));
    const QString cwd = QDir::currentPath();
    const QStringList cwdAntes = QDir(cwd).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const struct {
        QString remoteApp;
        const char* motivo;  ///< what the program log says
    } casos[] = {
        {QString(), "não é um caminho absoluto"},
        {QStringLiteral("relativa\\"), "não é um caminho absoluto"},
        {QStringLiteral("..\\..\\"), "não é um caminho absoluto"},
        {arquivo, "não existe"},
        {arquivo + u'\\', "não existe"},
        {arquivo + QStringLiteral("\\EMPRESA1\\"), "não existe"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.remoteApp.toStdString());
        loja->banco.executa(QStringLiteral("DELETE FROM LOG_IMPORTACAO"));
        defineRemoteApp(caso.remoteApp);
        ASSERT_TRUE(loja->dm->ConectaBalcao());
        log.linhas.clear();
        observador.tratados.clear();
        ciclo->ExecutarImportacao();
        ciclo->ExecutarImportacao();
        // the reason once, in the import log and the program log, however many passes
        ASSERT_EQ(logs().size(), 1);
        EXPECT_TRUE(logs()[0].contains(QString::fromUtf8(caso.motivo))) << logs()[0].toStdString();
        EXPECT_EQ(log.linhas.filter(QString::fromUtf8(caso.motivo)).size(), 1) << log.tudo().toStdString();
        EXPECT_TRUE(observador.tratados.isEmpty());
    }
    EXPECT_TRUE(existe(QStringLiteral("a.Ped")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nao sou pasta"));
    EXPECT_EQ(QDir(cwd).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), cwdAntes);
    EXPECT_FALSE(valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'NUNCA'")).isValid());
}

INSTANTIATE_TEST_SUITE_P(Bancos, EntradaHostilTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
