// The benchmarks of the import, on the three ways the program reaches a store database (MariaDB,
// Firebird embedded, Firebird through the server). Run through bench/run.sh, which starts the
// servers; `--rapido` runs every measurement at small sizes (tools/test.sh does, so that the
// benchmark cannot rot; nothing is judged then).
//
//   quibral-bench [--rapido] [--escala F] [--formas MySQL,FirebirdEmbarcado,FirebirdServidor] [--saida RESULTS.md]
//
// `--escala` multiplies the full sizes (0.1: a tenth of every tree, store and file); `--ocioso N`
// runs only the idle passes, over N files (to profile them).
//
// What it measures:
//   - import throughput: a generated store and exchange tree, picked up and imported kind by kind
//     exactly as a pass does (CicloImportacao::ImportaPDV), in records/s and files/s;
//   - the floor: the statements that import sent (the mapper's trace), replayed on one connection
//     through the same driver on an identical store, prepared once, in the same transactions,
//     with no import logic; and the ratio import / floor;
//   - the autocommit baseline: a smaller tree imported with and without the per-file transaction;
//   - memory: peak resident memory of a process importing a "Pro" file of N and 10 N lines;
//   - idle cost: CPU time of a pass over an exchange tree with no files, and with many files all
//     skipped because of the semaphore.
#include "Gerador.h"
#include "Rastro.h"

#include "connection/ConexaoBD.h"
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/ImportaController.h"
#include "importing/IndiceMarcas.h"
#include "importing/LivroEstoque.h"
#include "importing/LeituraArquivo.h"
#include "session/TransacaoDoArquivo.h"
#include "importing/ObservadorLogPrograma.h"
#include "persistence/OrvikORM.h"
#include "platform/LogPrograma.h"
#include "schema/Esquema.h"
#include "schema/IntegracaoEstoqueVO.h"
#include "support/BancoDeTeste.h"
#include "support/PastaDePrograma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

QTextStream saida(stdout);

[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

void progresso(const QString& texto)
{
    saida << QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) << "  " << texto << Qt::endl;
}

double cpuSegundos()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

QString nomeDaFormaQ(FormaBanco forma)
{
    return QString::fromStdString(nomeDaForma(forma));
}

QString rotulo(FormaBanco forma)
{
    switch (forma) {
    case FormaBanco::MySQL:
        return QStringLiteral("MariaDB");
    case FormaBanco::FirebirdEmbarcado:
        return QStringLiteral("Firebird embedded");
    case FormaBanco::FirebirdServidor:
        return QStringLiteral("Firebird server");
    }
    return {};
}

/// The program log, kept in memory while the benchmark runs (a failure shows it).
QStringList& logPrograma()
{
    static QStringList linhas;
    return linhas;
}

// ---- A store for the program -------------------------------------------------------------------

/// A connection of the benchmark's own to a store database, like the program's: same driver,
/// same parameters, same character set.
QSqlDatabase abreConexao(const BancoDeTeste& banco, const QString& nome, const QString& opcoes = {})
{
    QMap<QString, QString> p;
    for (const QString& linha : banco.parametros())
        p.insert(linha.section(u'=', 0, 0).toLower(), linha.section(u'=', 1));
    QSqlDatabase db;
    if (banco.forma() == FormaBanco::MySQL) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
        db.setHostName(p.value(QStringLiteral("hostname")));
        db.setPort(p.value(QStringLiteral("port")).toInt());
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
    db.setDatabaseName(p.value(QStringLiteral("database")));
    db.setUserName(p.value(QStringLiteral("user_name")));
    db.setPassword(p.value(QStringLiteral("password")));
    if (!opcoes.isEmpty())
        db.setConnectOptions(opcoes);
    if (!db.open())
        falha(QStringLiteral("cannot open the store database: ") + db.lastError().text());
    return db;
}

/// A connection that goes away with its name.
class Conexao {
public:
    Conexao(const BancoDeTeste& banco, const QString& nome, const QString& opcoes = {}) : m_nome(nome)
    {
        m_db = abreConexao(banco, nome, opcoes);
    }
    ~Conexao()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }
    QSqlDatabase& db() { return m_db; }

private:
    QString m_nome;
    QSqlDatabase m_db;
};

/// A fresh store database filled with the generated catalogue, its exchange tree root, and (when
/// asked) the program's folder and data module connected to it.
struct Loja {
    Loja(FormaBanco forma, const Tamanhos& t, bool comPrograma) : banco(forma)
    {
        if (!raiz.isValid())
            falha(QStringLiteral("cannot create a temporary folder"));
        {
            Conexao c(banco, QStringLiteral("bench-preenche"));
            preencheLoja(c.db(), banco.dialeto(), raiz.path() + u'/', t);
            if (!comPrograma) {
                // The program makes its stock ledger at its first connection; the floor's store
                // gets the same table, for the ledger rows the replay writes.
                QSqlQuery q(c.db());
                if (!q.exec(criaTabelaSql(tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()), banco.dialeto())) ||
                    !q.exec(QStringLiteral("CREATE INDEX IX_INTEGRACAO_ESTOQUE_UID ON INTEGRACAO_ESTOQUE (ORIGEM, UID)")))
                    falha(QStringLiteral("cannot create the stock ledger of the floor: ") + q.lastError().text());
            }
        }
        if (!comPrograma)
            return;
        pasta = std::make_unique<PastaDePrograma>();
        pasta->escreve(banco.arquivoParametros(), banco.parametros());
        pasta->escreveConexaoIni(banco.sgbd());
        dm = std::make_unique<TFDataModule>();
        dm->DataModuleCreate();
        if (!dm->EmpresaCarregada || !dm->ConectaBalcao())
            falha(QStringLiteral("the program could not connect to the store: ") + logPrograma().join(u'\n'));
        // What the program's first connected tick makes sure of.
        livro::garanteTabela(dm->Conexao);
        marcas::garanteIndice(dm->Conexao);
    }
    ~Loja()
    {
        dm.reset();
        pasta.reset();
    }

    QString pastaTroca() const { return raiz.path() + QStringLiteral("/EMPRESA1"); }

    /// Table contents in short: rows per table and the stock totals.
    QStringList resumo()
    {
        QStringList linhas;
        for (const TabelaDdl& tabela : esquemaDaLoja())
            linhas << tabela.nome + u' ' + banco.valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela.nome).toString();
        for (const char* tabela : {"PRODUTO_EMPRESA", "PRODUTO_LOCAL"})
            linhas << QStringLiteral("%1 stock %2")
                          .arg(QLatin1String(tabela))
                          .arg(banco.valor(QStringLiteral("SELECT SUM(PONTO_PEDIDO) FROM ") + QLatin1String(tabela)).toDouble(),
                               0, 'f', 3);
        return linhas;
    }

    BancoDeTeste banco;
    QTemporaryDir raiz;
    std::unique_ptr<PastaDePrograma> pasta;
    std::unique_ptr<TFDataModule> dm;
};

// ---- Import ------------------------------------------------------------------------------------

/// Marks the file boundaries in the trace.
class ObservadorBench : public ObservadorCiclo {
public:
    explicit ObservadorBench(Rastro* rastro) : m_rastro(rastro) {}
    void arquivoTratado(const QString&, const QString& nome, bool importado, bool) override
    {
        if (!importado)
            recusados << nome;
        if (m_rastro)
            m_rastro->proximoArquivo();
    }
    QStringList recusados;

private:
    Rastro* m_rastro;
};

struct Medida {
    double segundos = 0;
    std::size_t de = 0, ate = 0;  // the kind's statements in the trace
};

struct Importacao {
    std::map<QString, Medida> porTipo;
    double total = 0;
    std::size_t comandos = 0;
};

/// Picks up and imports the tree kind by kind, as a pass does; checks that every file imported.
/// `depoisDoTipo`, when given, runs after each kind, outside the measured time.
Importacao importa(Loja& loja, const QString& modelo, Rastro* rastro,
                   const std::function<void(const QString&)>& depoisDoTipo = {})
{
    copiaPasta(modelo, loja.pastaTroca());
    ObservadorBench observador(rastro);
    CicloImportacao ciclo(*loja.dm, observador);
    Importacao r;
    for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
        Medida m;
        m.de = rastro ? rastro->comandos().size() : 0;
        QElapsedTimer relogio;
        relogio.start();
        ciclo.ImportaPDV(tipo.tipo);
        m.segundos = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
        m.ate = rastro ? rastro->comandos().size() : 0;
        r.total += m.segundos;
        r.porTipo[tipo.tipo] = m;
        if (depoisDoTipo)
            depoisDoTipo(tipo.tipo);
    }
    r.comandos = rastro ? rastro->comandos().size() : 0;
    const QStringList restam = QDir(loja.pastaTroca()).entryList(QDir::Files);
    const int log = loja.banco.valor(QStringLiteral("SELECT COUNT(*) FROM LOG_IMPORTACAO")).toInt();
    if (!restam.isEmpty() || log != 0 || !observador.recusados.isEmpty())
        falha(QStringLiteral("the import did not take every file (%1 left, %2 import-log rows): %3\n%4")
                  .arg(restam.size())
                  .arg(log)
                  .arg(restam.mid(0, 5).join(u' '), logPrograma().mid(0, 20).join(u'\n')));
    return r;
}

// ---- The anchor: the end state of the import, loaded row by row --------------------------------

/// The tables an import leaves rows in: the store's and the program's stock ledger.
std::vector<TabelaDdl> tabelasDoEstado()
{
    std::vector<TabelaDdl> tabelas = esquemaDaLoja();
    tabelas.push_back(tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()));
    return tabelas;
}

int colunaId(const TabelaDdl& tabela)
{
    for (std::size_t i = 0; i < tabela.colunas.size(); ++i) {
        if (tabela.colunas[i].nome == u"ID")
            return static_cast<int>(i);
    }
    return -1;
}

/// Which group made each row, by table and key: 0 the store as it was before the import, then
/// 1, 2, ... the kinds of the pass in order (the rows each kind's import created).
class Origens {
public:
    explicit Origens(Loja& loja) : m_loja(loja) { anota(0); }

    /// The rows that are new since the last call belong to `grupo`.
    void anota(int grupo)
    {
        Conexao c(m_loja.banco, QStringLiteral("bench-origens"));
        for (const TabelaDdl& tabela : tabelasDoEstado()) {
            if (colunaId(tabela) < 0)
                continue;
            auto& chaves = m_grupos[tabela.nome];
            QSqlQuery q(c.db());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT ID FROM ") + tabela.nome))
                continue;  // a table the store lacks (the ledger before the program made it)
            while (q.next())
                chaves.emplace(q.value(0).toLongLong(), grupo);
        }
    }

    int grupo(const QString& tabela, qint64 chave) const
    {
        const auto t = m_grupos.find(tabela);
        if (t == m_grupos.end())
            return 0;
        const auto c = t->second.find(chave);
        return c == t->second.end() ? 0 : c->second;
    }

private:
    Loja& m_loja;
    std::map<QString, std::unordered_map<qint64, int>> m_grupos;
};

struct Ancora {
    std::vector<double> segundos;  // by group (see Origens)
    std::vector<qint64> linhas;
    double total = 0;              // every group and the commit
    qint64 linhasTotal = 0;
};

/// Loads every row the import left in `loja` into an empty store with the same tables and
/// indexes, one prepared single-row insert per row, all in one transaction, through the same
/// driver and settings as the program: what the database needs to store the end state. Only the
/// inserts and the commit are timed (reading the rows is not).
Ancora medeAncora(Loja& loja, const Origens& origens, int grupos, const QString& opcoes)
{
    Ancora r;
    r.segundos.assign(static_cast<std::size_t>(grupos), 0);
    r.linhas.assign(static_cast<std::size_t>(grupos), 0);
    BancoDeTeste vazio(loja.banco.forma());
    {
        Conexao c(vazio, QStringLiteral("bench-ancora-ddl"));
        QSqlQuery q(c.db());
        for (const QString& sql :
             {criaTabelaSql(tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()), vazio.dialeto()),
              QStringLiteral("CREATE INDEX IX_INTEGRACAO_ESTOQUE_UID ON INTEGRACAO_ESTOQUE (ORIGEM, UID)"),
              QStringLiteral("CREATE INDEX IX_INTEGRACAO_PDV_IDENTIFICA ON INTEGRACAO_PDV (IDENTIFICA)")}) {
            if (!q.exec(sql))
                falha(QStringLiteral("anchor store: ") + sql + QStringLiteral(": ") + q.lastError().text());
        }
        criaIndicesDaLoja(c.db());
    }
    Conexao origem(loja.banco, QStringLiteral("bench-ancora-origem"));
    Conexao destino(vazio, QStringLiteral("bench-ancora"), opcoes);
    QElapsedTimer relogio;
    relogio.start();
    if (!destino.db().transaction())
        falha(QStringLiteral("anchor: cannot start the transaction: ") + destino.db().lastError().text());
    double fora = 0;  // time spent reading the source, not counted
    for (const TabelaDdl& tabela : tabelasDoEstado()) {
        QStringList colunas;
        QStringList marcas;
        for (const ColunaDdl& coluna : tabela.colunas) {
            colunas << coluna.nome;
            marcas << QStringLiteral("?");
        }
        QElapsedTimer leitura;
        leitura.start();
        QSqlQuery le(origem.db());
        le.setForwardOnly(true);
        // The delivery marks live between a file's commit and the end of its pass (which this
        // benchmark, importing kind by kind, does not reach): they are no part of the end state.
        const QString filtro = tabela.nome == u"INTEGRACAO_PDV"
                                   ? QStringLiteral(" WHERE IDENTIFICA IS NULL OR IDENTIFICA NOT LIKE 'ARQ:%'")
                                   : QString();
        if (!le.exec(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela.nome +
                     filtro))
            falha(QStringLiteral("anchor: cannot read ") + tabela.nome + QStringLiteral(": ") + le.lastError().text());
        fora += static_cast<double>(leitura.nsecsElapsed()) / 1e9;
        QSqlQuery insere(destino.db());
        if (!insere.prepare(QStringLiteral("INSERT INTO ") + tabela.nome + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + u')'))
            falha(QStringLiteral("anchor: cannot prepare the insert into ") + tabela.nome + QStringLiteral(": ") +
                  insere.lastError().text());
        const int id = colunaId(tabela);
        for (;;) {
            leitura.restart();
            const bool tem = le.next();
            fora += static_cast<double>(leitura.nsecsElapsed()) / 1e9;
            if (!tem)
                break;
            const int grupo = id < 0 ? 0 : origens.grupo(tabela.nome, le.value(id).toLongLong());
            QElapsedTimer linha;
            linha.start();
            for (int i = 0; i < static_cast<int>(colunas.size()); ++i)
                insere.bindValue(i, le.value(i));
            if (!insere.exec())
                falha(QStringLiteral("anchor: insert into ") + tabela.nome + QStringLiteral(": ") + insere.lastError().text());
            r.segundos[static_cast<std::size_t>(grupo)] += static_cast<double>(linha.nsecsElapsed()) / 1e9;
            ++r.linhas[static_cast<std::size_t>(grupo)];
            ++r.linhasTotal;
        }
    }
    if (!destino.db().commit())
        falha(QStringLiteral("anchor: cannot commit: ") + destino.db().lastError().text());
    r.total = static_cast<double>(relogio.nsecsElapsed()) / 1e9 - fora;
    return r;
}

// ---- Results -----------------------------------------------------------------------------------

struct ResultadoForma {
    FormaBanco forma;
    QString versao;
    Importacao importacao;
    Ancora ancora;
    std::map<QString, double> piso;
    double pisoTotal = 0;
    std::size_t textos = 0;
    double comTransacao = 0;
    double autocommit = 0;
};

struct ResultadoMemoria {
    int linhas = 0;
    long rssAntesKb = 0;
    long picoKb = 0;
    double segundos = 0;
};

struct ResultadoOcioso {
    QString arvore;
    int passagens = 0;
    double mediaMs = 0;
    double minimoMs = 0;
};

QString versaoDoServidor(BancoDeTeste& banco)
{
    if (banco.forma() == FormaBanco::MySQL)
        return QStringLiteral("MariaDB ") + banco.valor(QStringLiteral("SELECT VERSION()")).toString();
    return QStringLiteral("Firebird ") +
           banco.valor(QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM rdb$database")).toString();
}

ResultadoForma medeForma(FormaBanco forma, const Tamanhos& t, const Tamanhos& reduzido, const QString& modelo,
                         const QString& modeloReduzido, const ConteudoArvore& conteudo, bool soImportacao)
{
    ResultadoForma r{forma, {}, {}, {}, {}, 0, 0, 0, 0};
    const QString nome = rotulo(forma);
    Rastro rastro;
    std::unique_ptr<Loja> loja;
    QString opcoesDoPrograma;  // the floor talks to the server with the program's own settings
    {
        progresso(nome + QStringLiteral(": store and program"));
        loja = std::make_unique<Loja>(forma, t, true);
        rastro.defineConexao(&loja->dm->Conexao);
        r.versao = versaoDoServidor(loja->banco);
        progresso(nome + QStringLiteral(": import of %1 files, %2 records").arg(conteudo.arquivos()).arg(conteudo.registros()));
        Origens origens(*loja);
        int grupo = 0;
        r.importacao = importa(*loja, modelo, &rastro, [&](const QString&) { origens.anota(++grupo); });
        r.textos = static_cast<std::size_t>(rastro.textos().size());
        opcoesDoPrograma = loja->dm->Conexao.banco().connectOptions();
        TOrvikORM::defineRastreio(nullptr, nullptr);
        progresso(nome + QStringLiteral(": anchor (the end state loaded row by row into an empty store)"));
        r.ancora = medeAncora(*loja, origens, grupo + 1, opcoesDoPrograma);
    }
    {
        progresso(nome + QStringLiteral(": floor (%1 statements, %2 distinct texts)").arg(r.importacao.comandos).arg(r.textos));
        Loja piso(forma, t, false);
        {
            Conexao c(piso.banco, QStringLiteral("bench-piso"), opcoesDoPrograma);
            Reproducao reproducao(c.db(), forma != FormaBanco::MySQL, rastro);
            for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
                const Medida& m = r.importacao.porTipo.at(tipo.tipo);
                QElapsedTimer relogio;
                relogio.start();
                reproducao.executa(m.de, m.ate);
                r.piso[tipo.tipo] = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
                r.pisoTotal += r.piso[tipo.tipo];
            }
        }
        // The replay must have done what the import did.
        const QStringList importado = loja->resumo();
        const QStringList reproduzido = piso.resumo();
        if (importado != reproduzido)
            falha(QStringLiteral("the replay left the store unlike the import:\nimport: %1\nreplay: %2")
                      .arg(importado.join(QStringLiteral(", ")), reproduzido.join(QStringLiteral(", "))));
    }
    loja.reset();
    if (soImportacao)
        return r;
    {
        progresso(nome + QStringLiteral(": smaller tree with the per-file transaction"));
        Loja comTransacao(forma, reduzido, true);
        r.comTransacao = importa(comTransacao, modeloReduzido, nullptr).total;
    }
    {
        progresso(nome + QStringLiteral(": smaller tree in autocommit"));
        Loja semTransacao(forma, reduzido, true);
        DefineTransacaoPorArquivo(false);
        try {
            r.autocommit = importa(semTransacao, modeloReduzido, nullptr).total;
        } catch (...) {
            DefineTransacaoPorArquivo(true);
            throw;
        }
        DefineTransacaoPorArquivo(true);
    }
    return r;
}

// ---- Memory: a process of its own per file size -------------------------------------------------

long campoStatus(const char* nome)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        falha(QStringLiteral("cannot read /proc/self/status"));
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith(nome))
            return linha.mid(static_cast<int>(qstrlen(nome))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int medeMemoriaFilho(FormaBanco forma, int linhas)
{
    Tamanhos t;
    t.produtosLoja = 100;
    t.clientesLoja = 10;
    Loja loja(forma, t, true);
    QTemporaryDir pasta;
    const QString arquivo = pasta.path() + QStringLiteral("/P000001.Pro");
    escreveArquivoProdutos(arquivo, linhas);
    // Peak resident memory from here on (the high-water mark is reset; Linux 4.0 and later).
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    if (!limpa.open(QIODevice::WriteOnly) || limpa.write("5") != 1)
        falha(QStringLiteral("cannot reset the peak resident memory (/proc/self/clear_refs)"));
    limpa.close();
    const long antes = campoStatus("VmRSS:");
    QElapsedTimer relogio;
    relogio.start();
    const ContextoEmpresa empresa = ContextoEmpresa::de(loja.dm->Empresa.Id(), loja.dm->Parametros.Diversos());
    if (!importaAvulso(loja.dm->Conexao, empresa, arquivo, &TImportaController::GravarCargaProdutos).importado)
        falha(QStringLiteral("the products file did not import: ") + logPrograma().mid(0, 20).join(u'\n'));
    const double segundos = static_cast<double>(relogio.nsecsElapsed()) / 1e9;
    const long pico = campoStatus("VmHWM:");
    saida << "memoria " << linhas << ' ' << antes << ' ' << pico << ' ' << segundos << Qt::endl;
    return 0;
}

ResultadoMemoria medeMemoria(FormaBanco forma, int linhas)
{
    progresso(rotulo(forma) + QStringLiteral(": memory, \"Pro\" file of %1 lines (process of its own)").arg(linhas));
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memoria"), nomeDaFormaQ(forma), QString::number(linhas)});
    if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0)
        falha(QStringLiteral("the memory measurement failed: ") + QString::fromUtf8(filho.readAllStandardOutput()));
    for (const QString& linha : QString::fromUtf8(filho.readAllStandardOutput()).split(u'\n')) {
        const QStringList p = linha.split(u' ');
        if (p.size() == 5 && p[0] == u"memoria")
            return {p[1].toInt(), p[2].toLong(), p[3].toLong(), p[4].toDouble()};
    }
    falha(QStringLiteral("the memory measurement gave no result"));
}

// ---- Idle passes -------------------------------------------------------------------------------

ResultadoOcioso medePassagens(CicloImportacao& ciclo, const QString& arvore, int passagens)
{
    for (int i = 0; i < 3; ++i)
        ciclo.ExecutarImportacao();  // warm-up: first listing, first allocations
    std::vector<double> tempos;
    for (int i = 0; i < passagens; ++i) {
        const double antes = cpuSegundos();
        ciclo.ExecutarImportacao();
        tempos.push_back((cpuSegundos() - antes) * 1000);
    }
    double soma = 0;
    for (double v : tempos)
        soma += v;
    return {arvore, passagens, soma / passagens, *std::min_element(tempos.begin(), tempos.end())};
}

std::vector<ResultadoOcioso> medeOcioso(FormaBanco forma, int arquivos, int passagensVazias, int passagensCheias)
{
    progresso(rotulo(forma) + QStringLiteral(": idle passes"));
    Tamanhos t;
    t.produtosLoja = 10;
    t.clientesLoja = 1;
    Loja loja(forma, t, true);
    QDir().mkpath(loja.pastaTroca());
    ObservadorLogPrograma observador;
    CicloImportacao ciclo(*loja.dm, observador);
    std::vector<ResultadoOcioso> r;
    r.push_back(medePassagens(ciclo, QStringLiteral("no files"), passagensVazias));
    escreveArquivosOciosos(loja.pastaTroca(), arquivos);
    QFile semaforo(loja.raiz.path() + QStringLiteral("/Semaforo"));
    if (!semaforo.open(QIODevice::WriteOnly))
        falha(QStringLiteral("cannot create the semaphore"));
    semaforo.close();
    r.push_back(medePassagens(ciclo, QStringLiteral("%1 files, semaphore present").arg(arquivos), passagensCheias));
    if (QDir(loja.pastaTroca()).entryList(QDir::Files).size() != arquivos)
        falha(QStringLiteral("a file was taken although the semaphore was present"));
    return r;
}

// ---- Report ------------------------------------------------------------------------------------

QString numero(double v, int casas = 0)
{
    QString texto = QString::number(v, 'f', casas);
    const qsizetype ponto = texto.indexOf(u'.');
    for (qsizetype i = (ponto < 0 ? texto.size() : ponto) - 3; i > (texto.startsWith(u'-') ? 1 : 0); i -= 3)
        texto.insert(i, u',');
    return texto;
}

QString modeloCpu()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& linha : cpuinfo.readAll().split('\n')) {
            if (linha.startsWith("model name"))
                return QString::fromUtf8(linha).section(u':', 1).trimmed();
        }
    }
    return QStringLiteral("unknown");
}

/// The store, the tree and the throughput table with its floor and anchor.
QString relatorioImportacao(const Tamanhos& t, const ConteudoArvore& conteudo, const std::vector<ResultadoForma>& formas)
{
    QString md;
    QTextStream o(&md);
    o << "Store: " << numero(t.produtosLoja) << " products (composites with technical sheets among them), stock per company "
      << "and per location, " << numero(t.clientesLoja) << " customers; option \"stock per location\" on.\n";
    o << "Exchange tree: ";
    QStringList partes;
    for (const auto& [tipo, c] : conteudo.tipos)
        partes << QStringLiteral("%1 \"%2\" (%3 records)").arg(numero(c.arquivos), tipo, numero(static_cast<double>(c.registros)));
    o << partes.join(QStringLiteral(", ")) << "; " << numero(conteudo.arquivos()) << " files, "
      << numero(static_cast<double>(conteudo.registros())) << " records. The \"Pro\" file holds " << numero(t.produtosArquivo)
      << " products and " << numero(t.produtosEmpresaArquivo) << " per-company product records.\n\n";

    o << "### Import throughput and the floor\n\n";
    o << "| setup | kind | files | records | import s | records/s | files/s | floor s | import / floor | anchor rows | "
         "anchor s | import / anchor |\n";
    o << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const ResultadoForma& f : formas) {
        std::size_t grupo = 0;
        for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
            ++grupo;
            const auto c = conteudo.tipos.find(tipo.tipo);
            if (c == conteudo.tipos.end())
                continue;
            const double s = f.importacao.porTipo.at(tipo.tipo).segundos;
            const double piso = f.piso.at(tipo.tipo);
            const double ancora = grupo < f.ancora.segundos.size() ? f.ancora.segundos[grupo] : 0;
            const qint64 linhas = grupo < f.ancora.linhas.size() ? f.ancora.linhas[grupo] : 0;
            o << "| " << rotulo(f.forma) << " | " << tipo.tipo << " | " << numero(c->second.arquivos) << " | "
              << numero(static_cast<double>(c->second.registros)) << " | " << numero(s, 2) << " | "
              << numero(static_cast<double>(c->second.registros) / s) << " | " << numero(c->second.arquivos / s, 1) << " | "
              << numero(piso, 2) << " | " << numero(s / piso, 2) << " | " << numero(static_cast<double>(linhas)) << " | "
              << numero(ancora, 2) << " | " << (ancora > 0 ? numero(s / ancora, 2) : QStringLiteral("-")) << " |\n";
        }
        o << "| **" << rotulo(f.forma) << "** | **all** | " << numero(conteudo.arquivos()) << " | "
          << numero(static_cast<double>(conteudo.registros())) << " | **" << numero(f.importacao.total, 2) << "** | **"
          << numero(static_cast<double>(conteudo.registros()) / f.importacao.total) << "** | "
          << numero(conteudo.arquivos() / f.importacao.total, 1) << " | **" << numero(f.pisoTotal, 2) << "** | **"
          << numero(f.importacao.total / f.pisoTotal, 2) << "** | " << numero(static_cast<double>(f.ancora.linhasTotal))
          << " | **" << numero(f.ancora.total, 2) << "** | **" << numero(f.importacao.total / f.ancora.total, 2) << "** |\n";
    }
    o << "\nThe anchor: every row the import left in the store (the store's own rows from before the import "
         "included), loaded into an empty store with the same tables and indexes by single-row prepared inserts in "
         "one transaction, through the same driver and settings: what the database needs to store the end state. "
         "Per kind, the rows that kind's import created (updated rows count in the whole only).\n";
    o << "\nStatements replayed for the floor: ";
    QStringList comandos;
    for (const ResultadoForma& f : formas)
        comandos << QStringLiteral("%1 %2 (%3 distinct texts)")
                        .arg(rotulo(f.forma), numero(static_cast<double>(f.importacao.comandos)), numero(static_cast<double>(f.textos)));
    o << comandos.join(QStringLiteral(", ")) << ".\n\n";
    o.flush();
    return md;
}

QString relatorio(const Tamanhos& t, const Tamanhos& reduzido, const ConteudoArvore& conteudo,
                  const ConteudoArvore& conteudoReduzido, const std::vector<ResultadoForma>& formas,
                  const std::vector<ResultadoMemoria>& memoria, FormaBanco formaMemoria,
                  const std::vector<ResultadoOcioso>& ocioso, const QString& carga, bool rapido)
{
    QString md;
    QTextStream o(&md);
    o << "Measured " << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) << " on "
      << QThread::idealThreadCount() << " CPUs (`nproc`), " << modeloCpu() << "; Qt " << qVersion();
    for (const ResultadoForma& f : formas)
        o << ", " << f.versao;
    o << ". Load average when the run started: " << carga << (rapido ? ". **Quick mode: small sizes, times not meaningful.**" : ".")
      << "\n\n";

    o << relatorioImportacao(t, conteudo, formas);

    o << "### Autocommit baseline\n\n";
    o << "A smaller tree (" << numero(conteudoReduzido.arquivos()) << " files, "
      << numero(static_cast<double>(conteudoReduzido.registros())) << " records: " << reduzido.pedidos << " \"Ped\", "
      << reduzido.transferencias << " \"Trf\", " << reduzido.pessoas << " \"Cli\", " << reduzido.cancelamentos
      << " \"Can\", a \"Pro\" of " << numero(reduzido.produtosArquivo) << " products), imported with the per-file "
      << "transaction and with it switched off (every statement commits by itself).\n\n";
    o << "| setup | per-file transaction s | records/s | autocommit s | records/s | autocommit / transaction |\n";
    o << "|---|---:|---:|---:|---:|---:|\n";
    for (const ResultadoForma& f : formas) {
        const double registros = static_cast<double>(conteudoReduzido.registros());
        o << "| " << rotulo(f.forma) << " | " << numero(f.comTransacao, 2) << " | " << numero(registros / f.comTransacao) << " | "
          << numero(f.autocommit, 2) << " | " << numero(registros / f.autocommit) << " | "
          << numero(f.autocommit / f.comTransacao, 2) << " |\n";
    }

    o << "\n### Memory\n\n";
    o << "Peak resident memory of a process importing one \"Pro\" file of PRODUTO records (" << rotulo(formaMemoria)
      << "; the peak is reset after the store and the file are ready, so it covers the import alone).\n\n";
    o << "| \"Pro\" lines | resident before the import | peak during the import | import s |\n";
    o << "|---:|---:|---:|---:|\n";
    for (const ResultadoMemoria& m : memoria)
        o << "| " << numero(m.linhas) << " | " << numero(m.rssAntesKb / 1024.0, 1) << " MiB | " << numero(m.picoKb / 1024.0, 1)
          << " MiB | " << numero(m.segundos, 1) << " |\n";

    o << "\n### Idle pass\n\n";
    o << "CPU time (user + system, this process) of one `CicloImportacao::ExecutarImportacao` over the exchange tree.\n\n";
    o << "| exchange tree | passes | CPU per pass, mean | CPU per pass, best |\n";
    o << "|---|---:|---:|---:|\n";
    for (const ResultadoOcioso& r : ocioso)
        o << "| " << r.arvore << " | " << r.passagens << " | " << numero(r.mediaMs, 3) << " ms | " << numero(r.minimoMs, 3)
          << " ms |\n";
    return md;
}

void gravaResultados(const QString& caminho, const QString& medidas)
{
    const QString inicio = QStringLiteral("<!-- measurements: start (bench/run.sh rewrites this part) -->");
    const QString fim = QStringLiteral("<!-- measurements: end -->");
    QString texto;
    QFile arquivo(caminho);
    if (arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        texto = QString::fromUtf8(arquivo.readAll());
    arquivo.close();
    const QString inicioAnterior = QStringLiteral("<!-- previous run: start (bench/run.sh moves the last measurements here) -->");
    const QString fimAnterior = QStringLiteral("<!-- previous run: end -->");
    const qsizetype a = texto.indexOf(inicio);
    const qsizetype b = texto.indexOf(fim);
    const QString bloco = inicio + u'\n' + medidas + u'\n' + fim;
    if (a >= 0 && b > a) {
        // The measurements being replaced stay beside the new ones, for comparison.
        const QString anteriores = texto.mid(a + inicio.size(), b - a - inicio.size()).trimmed();
        texto.replace(a, b + fim.size() - a, bloco);
        const QString secao = inicioAnterior + QStringLiteral("\n## Previous run (for comparison)\n\n") + anteriores + u'\n' +
                              fimAnterior;
        const qsizetype pa = texto.indexOf(inicioAnterior);
        const qsizetype pb = texto.indexOf(fimAnterior);
        if (pa >= 0 && pb > pa) {
            texto.replace(pa, pb + fimAnterior.size() - pa, secao);
        } else {
            const qsizetype depois = texto.indexOf(fim) + fim.size();
            texto.insert(depois, QStringLiteral("\n\n") + secao);
        }
    } else
        texto = QStringLiteral("# Benchmark results\n\nReproduce with `bash bench/run.sh` (as root).\n\n") + bloco + u'\n';
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) || arquivo.write(texto.toUtf8()) < 0)
        falha(QStringLiteral("cannot write ") + caminho);
}

std::optional<FormaBanco> formaDoNome(const QString& nome)
{
    for (FormaBanco f : todasAsFormas()) {
        if (nomeDaFormaQ(f).compare(nome, Qt::CaseInsensitive) == 0)
            return f;
    }
    return std::nullopt;
}

int executa(const QStringList& args)
{
    bool rapido = false;
    bool soImportacao = false;
    double escala = 1;
    QString arquivoSaida;
    std::vector<FormaBanco> formas = todasAsFormas();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--rapido") {
            rapido = true;
        } else if (args[i] == u"--importacao") {
            // Only the import, its floor and its anchor, printed (to measure a change quickly).
            soImportacao = true;
        } else if (args[i] == u"--saida" && i + 1 < args.size()) {
            arquivoSaida = args[++i];
        } else if (args[i] == u"--formas" && i + 1 < args.size()) {
            formas.clear();
            for (const QString& nome : args[++i].split(u',')) {
                const auto f = formaDoNome(nome);
                if (!f)
                    falha(QStringLiteral("unknown database setup: ") + nome);
                formas.push_back(*f);
            }
        } else if (args[i] == u"--escala" && i + 1 < args.size()) {
            escala = args[++i].toDouble();
            if (escala <= 0)
                falha(QStringLiteral("--escala takes a positive factor"));
        } else if (args[i] == u"--ocioso" && i + 1 < args.size()) {
            // Only the idle passes, over this many files (to profile them).
            for (const ResultadoOcioso& r : medeOcioso(formas.front(), args[++i].toInt(), 50, 5))
                saida << r.arvore << ": " << numero(r.mediaMs, 3) << " ms mean, " << numero(r.minimoMs, 3) << " ms best\n";
            return 0;
        } else if (args[i] == u"--memoria" && i + 2 < args.size()) {
            const auto f = formaDoNome(args[i + 1]);
            if (!f)
                falha(QStringLiteral("unknown database setup: ") + args[i + 1]);
            return medeMemoriaFilho(*f, args[i + 2].toInt());
        } else {
            falha(QStringLiteral("unknown argument: ") + args[i]);
        }
    }

    QString carga = QStringLiteral("unknown");
    {
        QFile loadavg(QStringLiteral("/proc/loadavg"));
        if (loadavg.open(QIODevice::ReadOnly))
            carga = QString::fromLatin1(loadavg.readAll()).section(u' ', 0, 2);
    }

    Tamanhos t;
    Tamanhos reduzido;
    int linhasMemoria = 100000;
    int arquivosOciosos = 10000;
    if (rapido) {
        t = {100, 50, 20, 4, 2, 10, 300, 100};
        reduzido = t;
        linhasMemoria = 2000;
        arquivosOciosos = 200;
    } else {
        const auto escalado = [escala](int n) { return std::max(1, static_cast<int>(n * escala)); };
        t = {escalado(t.produtosLoja), escalado(t.clientesLoja), escalado(t.pedidos), escalado(t.transferencias),
             escalado(t.cancelamentos), escalado(t.pessoas), escalado(t.produtosArquivo), escalado(t.produtosEmpresaArquivo)};
        linhasMemoria = escalado(linhasMemoria);
        reduzido = {t.produtosLoja, t.clientesLoja, t.pedidos / 10, t.transferencias / 10, t.cancelamentos / 10,
                    t.pessoas / 10, t.produtosArquivo / 10, t.produtosEmpresaArquivo / 10};
    }

    QTemporaryDir modelos;
    if (!modelos.isValid())
        falha(QStringLiteral("cannot create a temporary folder"));
    progresso(QStringLiteral("writing the exchange trees"));
    const QString modelo = modelos.path() + QStringLiteral("/completa");
    const QString modeloReduzido = modelos.path() + QStringLiteral("/reduzida");
    const ConteudoArvore conteudo = escreveArvore(modelo, t);
    const ConteudoArvore conteudoReduzido = escreveArvore(modeloReduzido, reduzido);

    std::vector<ResultadoForma> resultados;
    for (FormaBanco forma : formas)
        resultados.push_back(medeForma(forma, t, reduzido, modelo, modeloReduzido, conteudo, soImportacao));
    if (soImportacao) {
        saida << '\n' << relatorioImportacao(t, conteudo, resultados) << Qt::endl;
        return 0;
    }

    // The importer's own memory: on MariaDB the database engine lives in another process.
    const FormaBanco formaMemoria =
        std::find(formas.begin(), formas.end(), FormaBanco::MySQL) != formas.end() ? FormaBanco::MySQL : formas.front();
    std::vector<ResultadoMemoria> memoria{medeMemoria(formaMemoria, linhasMemoria), medeMemoria(formaMemoria, linhasMemoria * 10)};
    const std::vector<ResultadoOcioso> ocioso =
        medeOcioso(formas.front(), arquivosOciosos, rapido ? 20 : 200, rapido ? 3 : 20);

    const QString medidas = relatorio(t, reduzido, conteudo, conteudoReduzido, resultados, memoria, formaMemoria, ocioso, carga, rapido);
    if (arquivoSaida.isEmpty())
        saida << '\n' << medidas << Qt::endl;
    else
        gravaResultados(arquivoSaida, medidas);
    progresso(QStringLiteral("done") + (arquivoSaida.isEmpty() ? QString() : QStringLiteral(": ") + arquivoSaida));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The tree is copied whole just before each import: no file of it is still being written.
    CicloImportacao::defineIdadeMinimaMs(0);
    // The program's own log stays out of the measurements and out of the way; a failure shows it.
    redirecionaLogPrograma([](const QString& linha) {
        if (logPrograma().size() < 1000)
            logPrograma() << linha;
    });
    try {
        return executa(app.arguments());
    } catch (const std::exception& erro) {
        saida.flush();
        std::fprintf(stderr, "quibral-bench: %s\n", erro.what());
        return 1;
    }
}
