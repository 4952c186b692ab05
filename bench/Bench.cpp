// The benchmarks of the import, on the three ways the program reaches a store database (MariaDB,
// Firebird embedded, Firebird through the server). Run through bench/run.sh, which starts the
// servers; `--rapido` runs every measurement once at small sizes (tools/test.sh does, so that the
// benchmark cannot rot; nothing is judged then).
//
//   quibral-bench [--rapido] [--rodadas N] [--escala F] [--diagnostico] [--importacao | --so-escala]
//                 [--formas MySQL,FirebirdEmbarcado,FirebirdServidor] [--saida RESULTS.md] [--resumo F.tsv]
//   quibral-bench --compara BEFORE.tsv AFTER.tsv     two runs' summaries side by side
//   quibral-bench --ocioso N                         only N idle ticks per setup (to profile them)
//
// `--escala` multiplies the full sizes (0.1: a tenth of every tree, store and file).
//
// What it measures, in N rounds (3 by default), setup after setup within each round:
//   - import throughput: a generated store and exchange tree, picked up and imported kind by kind
//     in one pass, as the program's tick runs it (CicloImportacao::ExecutarImportacao);
//   - the anchor: the end state that import left, loaded into an empty store with the same tables
//     and indexes by single-row prepared inserts (bench/Ancora.h), and import / anchor; on MariaDB
//     also the same load through the client library without Qt's driver;
//   - the floor: the statements that import sent (the mapper's trace), replayed on one connection
//     through the same driver on an identical store, prepared once and run the way the program
//     runs them (on MariaDB through the client library), in the same transactions, with no
//     import logic; and the ratio import / replay.
// Then, once per setup, the scaling table: the same rows as many one-record files and as fewer
// larger ones, a large "Pro" file (time and peak resident memory, in a process of its own), and
// the CPU of an idle tick.
#include "Ancora.h"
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
#include "shell/Partida.h"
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
    // A pass shows each kind's status text as it starts the kind, and hides its progress once
    // it has cleaned up after the last one: the bench times the kinds by them.
    void textoStatus(const QString& texto) override
    {
        if (aoComecarTipo)
            aoComecarTipo(texto);
    }
    void passagemVisivel(bool visivel) override
    {
        if (!visivel && aoTerminarPassagem)
            aoTerminarPassagem();
    }
    QStringList recusados;
    std::function<void(const QString&)> aoComecarTipo;
    std::function<void()> aoTerminarPassagem;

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

/// Picks up and imports the tree in one pass, as the program's tick runs it (the store claimed,
/// the kinds in order, the cleanup after them); checks that every file imported. A kind's time
/// runs from its status text to the next kind's (the last one's to the end of the pass's
/// cleanup); the pass's own steps before the first kind count in the whole only.
/// `depoisDoTipo`, when given, runs after each kind, outside the measured time.
Importacao importa(Loja& loja, const QString& modelo, Rastro* rastro,
                   const std::function<void(const QString&)>& depoisDoTipo = {})
{
    copiaPasta(modelo, loja.pastaTroca());
    ObservadorBench observador(rastro);
    CicloImportacao ciclo(*loja.dm, observador);
    Importacao r;
    QElapsedTimer relogio;
    qint64 fora = 0;  // in depoisDoTipo
    qint64 inicio = 0;
    QString atual;
    const auto fechaTipo = [&] {
        if (atual.isEmpty())
            return;
        Medida& m = r.porTipo[atual];
        m.segundos = static_cast<double>(relogio.nsecsElapsed() - inicio) / 1e9;
        m.ate = rastro ? rastro->comandos().size() : 0;
        if (depoisDoTipo) {
            QElapsedTimer t;
            t.start();
            depoisDoTipo(atual);
            fora += t.nsecsElapsed();
        }
        atual.clear();
    };
    observador.aoComecarTipo = [&](const QString& status) {
        for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
            if (tipo.status != status)
                continue;
            fechaTipo();
            atual = tipo.tipo;
            r.porTipo[atual].de = rastro ? rastro->comandos().size() : 0;
            inicio = relogio.nsecsElapsed();
        }
    };
    observador.aoTerminarPassagem = fechaTipo;
    relogio.start();
    ciclo.ExecutarImportacao();
    fechaTipo();
    r.total = static_cast<double>(relogio.nsecsElapsed() - fora) / 1e9;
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

// ---- Results -----------------------------------------------------------------------------------

/// One round on one setup: the import, its anchor and its replay, one after the other.
struct Rodada {
    Importacao importacao;
    ResultadoCarga ancora;
    std::optional<ResultadoCarga> ancoraDireta;  // the same load without Qt's driver's statements
    std::map<QString, double> piso;
    double pisoTotal = 0;
    std::size_t textos = 0;
};

/// The anchor as it was measured before, and with NULL columns bound: what each part cost.
struct Diagnostico {
    ResultadoCarga antes;      // clock over the reading, every column bound
    ResultadoCarga comNulos;   // clock over the inserts, every column bound
    ResultadoCarga agora;      // clock over the inserts, only the columns a row holds
    std::optional<ResultadoCarga> direta;  // MariaDB: as `agora`, through the client library without Qt
};

struct ResultadoMemoria {
    int linhas = 0;
    long rssAntesKb = 0;
    long picoKb = 0;
    double segundos = 0;
};

struct ResultadoOcioso {
    int ticks = 0;
    double cpuMs = 0;      // median CPU per tick (this process)
    double cpuMinMs = 0;
    double cpuMaxMs = 0;
    double paredeMs = 0;   // median wall time per tick
};

struct Escala {
    int arquivos = 0;
    int registros = 0;
    double segundos = 0;
};

struct ResultadoForma {
    FormaBanco forma;
    QString versao;
    QString ajustes;        // the server settings that matter for the figures
    QStringList indices;    // the anchor store's secondary indexes
    std::vector<Rodada> rodadas;
    std::optional<Diagnostico> diagnostico;
    std::vector<Escala> escala;
    ResultadoMemoria memoria;
    ResultadoOcioso ocioso;
};

QString versaoDoServidor(BancoDeTeste& banco)
{
    if (banco.forma() == FormaBanco::MySQL)
        return QStringLiteral("MariaDB ") + banco.valor(QStringLiteral("SELECT VERSION()")).toString();
    return QStringLiteral("Firebird ") +
           banco.valor(QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM rdb$database")).toString();
}

QString ajustesDoServidor(BancoDeTeste& banco)
{
    if (banco.forma() == FormaBanco::MySQL) {
        QStringList r;
        for (const char* v : {"innodb_buffer_pool_size", "innodb_flush_log_at_trx_commit", "innodb_doublewrite",
                              "innodb_autoinc_lock_mode", "innodb_log_file_size", "log_bin", "sync_binlog"})
            r << QStringLiteral("%1=%2").arg(QLatin1String(v), banco.valor(QStringLiteral("SELECT @@") + QLatin1String(v)).toString());
        return r.join(QStringLiteral(", "));
    }
    return QStringLiteral("page size %1, page buffers %2, forced writes %3")
        .arg(banco.valor(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toString(),
             banco.valor(QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")).toString(),
             banco.valor(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt() == 1 ? QStringLiteral("on")
                                                                                                  : QStringLiteral("off"));
}

/// An empty store for the anchor: the store's tables, the program's stock ledger, and the
/// secondary indexes the import's store has (copied from it, so that both always match).
std::unique_ptr<BancoDeTeste> lojaDaAncora(Loja& loja, QStringList* indices)
{
    auto vazio = std::make_unique<BancoDeTeste>(loja.banco.forma());
    const bool firebird = loja.banco.forma() != FormaBanco::MySQL;
    Conexao origem(loja.banco, QStringLiteral("bench-ancora-indices"));
    Conexao c(*vazio, QStringLiteral("bench-ancora-ddl"));
    QSqlQuery q(c.db());
    const QString ledger = criaTabelaSql(tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()), vazio->dialeto());
    if (!q.exec(ledger))
        falha(QStringLiteral("anchor store: ") + ledger + QStringLiteral(": ") + q.lastError().text());
    const QStringList fora = tabelasDeFora(origem.db(), firebird, tabelasDoEstado());
    if (!fora.isEmpty())
        falha(QStringLiteral("the import left rows in tables the anchor does not load: ") + fora.join(QStringLiteral(", ")));
    const QStringList feitos = copiaIndices(origem.db(), c.db(), firebird, tabelasDoEstado());
    if (indices)
        *indices = feitos;
    return vazio;
}

/// Loads the end state of `loja` into a fresh anchor store with `modo`; checks it holds what the
/// import's store holds.
ResultadoCarga ancora(Loja& loja, const Origens& origens, int grupos, const QString& opcoes, ModoCarga modo,
                      QStringList* indices = nullptr)
{
    std::unique_ptr<BancoDeTeste> vazio = lojaDaAncora(loja, indices);
    Conexao origem(loja.banco, QStringLiteral("bench-ancora-origem"));
    ResultadoCarga r;
    {
        Conexao destino(*vazio, QStringLiteral("bench-ancora"), opcoes);
        r = carregaEstado(origem.db(), destino.db(), tabelasDoEstado(), grupos,
                          [&](const QString& tabela, qint64 chave) { return origens.grupo(tabela, chave); }, modo);
    }
    Conexao confere(*vazio, QStringLiteral("bench-ancora-confere"));
    const QStringList importado = contagens(origem.db(), tabelasDoEstado());
    const QStringList carregado = contagens(confere.db(), tabelasDoEstado());
    if (importado != carregado)
        falha(QStringLiteral("the anchor loaded a state unlike the import's:\nimport: %1\nanchor: %2")
                  .arg(importado.join(QStringLiteral(", ")), carregado.join(QStringLiteral(", "))));
    return r;
}

/// The anchor's load through MariaDB's client library without Qt (same rows, same store).
ResultadoCarga ancoraDireta(Loja& loja, const Origens& origens, int grupos)
{
    std::unique_ptr<BancoDeTeste> vazio = lojaDaAncora(loja, nullptr);
    QMap<QString, QString> p;
    for (const QString& linha : vazio->parametros())
        p.insert(linha.section(u'=', 0, 0).toLower(), linha.section(u'=', 1));
    const EnderecoMariaDb destino{p.value(QStringLiteral("hostname")), p.value(QStringLiteral("port")).toInt(),
                                  p.value(QStringLiteral("user_name")), p.value(QStringLiteral("password")),
                                  p.value(QStringLiteral("database"))};
    Conexao origem(loja.banco, QStringLiteral("bench-ancora-origem"));
    const ResultadoCarga s = carregaEstadoDireto(origem.db(), destino, tabelasDoEstado(), grupos,
                                                 [&](const QString& tabela, qint64 chave) { return origens.grupo(tabela, chave); });
    Conexao confere(*vazio, QStringLiteral("bench-ancora-confere"));
    if (contagens(origem.db(), tabelasDoEstado()) != contagens(confere.db(), tabelasDoEstado()))
        falha(QStringLiteral("the direct load left a state unlike the import's"));
    return s;
}

/// One round: a fresh store, the import, the anchor of its end state, the replay of its statements.
Rodada medeRodada(ResultadoForma& f, const Tamanhos& t, const QString& modelo, const ConteudoArvore& conteudo,
                  bool diagnostico)
{
    Rodada r;
    const FormaBanco forma = f.forma;
    const QString nome = rotulo(forma);
    Rastro rastro;
    std::unique_ptr<Loja> loja;
    QString opcoesDoPrograma;  // anchor and floor talk to the server with the program's own settings
    {
        progresso(nome + QStringLiteral(": store and program"));
        loja = std::make_unique<Loja>(forma, t, true);
        rastro.defineConexao(&loja->dm->Conexao);
        f.versao = versaoDoServidor(loja->banco);
        f.ajustes = ajustesDoServidor(loja->banco);
        progresso(nome + QStringLiteral(": import of %1 files, %2 records").arg(conteudo.arquivos()).arg(conteudo.registros()));
        Origens origens(*loja);
        int grupo = 0;
        r.importacao = importa(*loja, modelo, &rastro, [&](const QString&) { origens.anota(++grupo); });
        r.textos = static_cast<std::size_t>(rastro.textos().size());
        opcoesDoPrograma = loja->dm->Conexao.banco().connectOptions();
        TOrvikORM::defineRastreio(nullptr, nullptr);
        progresso(nome + QStringLiteral(": anchor (the end state loaded row by row into an empty store)"));
        r.ancora = ancora(*loja, origens, grupo + 1, opcoesDoPrograma, {}, &f.indices);
        if (forma == FormaBanco::MySQL) {
            progresso(nome + QStringLiteral(": the same load through the client library without Qt"));
            r.ancoraDireta = ancoraDireta(*loja, origens, grupo + 1);
        } else {
            progresso(nome + QStringLiteral(": the same load through the client library, as the import runs statements"));
            ModoCarga propria;
            propria.transacaoPropria = true;
            r.ancoraDireta = ancora(*loja, origens, grupo + 1, opcoesDoPrograma, propria);
        }
        if (diagnostico) {
            progresso(nome + QStringLiteral(": the anchor as measured before, and with NULL columns bound"));
            Diagnostico d;
            d.antes = ancora(*loja, origens, grupo + 1, opcoesDoPrograma, {false, true});
            d.comNulos = ancora(*loja, origens, grupo + 1, opcoesDoPrograma, {false, false});
            d.agora = r.ancora;
            d.direta = r.ancoraDireta;
            f.diagnostico = d;
        }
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
    return r;
}

/// The same PRODUTO rows as many one-record files and as a few larger ones, each into a fresh store.
std::vector<Escala> medeEscala(FormaBanco forma, const QString& pastaModelos, const std::vector<std::pair<int, int>>& formatos)
{
    std::vector<Escala> r;
    Tamanhos t;
    t.produtosLoja = 100;
    t.clientesLoja = 10;
    for (const auto& [arquivos, porArquivo] : formatos) {
        progresso(rotulo(forma) + QStringLiteral(": %1 \"Pro\" files of %2 records").arg(arquivos).arg(porArquivo));
        const QString modelo = pastaModelos + QStringLiteral("/escala-%1x%2").arg(arquivos).arg(porArquivo);
        if (!QDir(modelo).exists())
            escreveArquivosProdutos(modelo, arquivos, porArquivo, 1000001);
        Loja loja(forma, t, true);
        r.push_back({arquivos, arquivos * porArquivo, importa(loja, modelo, nullptr).total});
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

// ---- Idle ticks --------------------------------------------------------------------------------

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

/// CPU (user + system, this process) and wall time of an idle tick: the connection tick and the
/// pass it arms, over an exchange folder with no files, as the program's timers run them.
ResultadoOcioso medeOcioso(FormaBanco forma, int ticks)
{
    progresso(rotulo(forma) + QStringLiteral(": idle ticks"));
    Tamanhos t;
    t.produtosLoja = 10;
    t.clientesLoja = 1;
    Loja loja(forma, t, true);
    QDir().mkpath(loja.pastaTroca());
    ObservadorLogPrograma observador;
    CicloImportacao ciclo(*loja.dm, observador);
    const auto tick = [&] {
        ciclo.timeConexaoTimer();
        ciclo.TimeIntegracaoTimer();
    };
    for (int i = 0; i < 3; ++i)
        tick();  // warm-up: first connection, first listing, first allocations
    std::vector<double> cpu;
    std::vector<double> parede;
    for (int i = 0; i < ticks; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        const double antes = cpuSegundos();
        tick();
        cpu.push_back((cpuSegundos() - antes) * 1000);
        parede.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
    }
    return {ticks, mediana(cpu), *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()),
            mediana(parede)};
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

/// Median and spread of per-round values: "1.23 (1.10-1.41)".
QString mediaFaixa(const std::vector<double>& v, int casas = 2)
{
    if (v.size() < 2)
        return numero(mediana(v), casas);
    return QStringLiteral("%1 (%2-%3)")
        .arg(numero(mediana(v), casas), numero(*std::min_element(v.begin(), v.end()), casas),
             numero(*std::max_element(v.begin(), v.end()), casas));
}

/// Per-round figures of one kind (or of the whole tree, `grupo` 0) of one setup.
struct PorRodada {
    std::vector<double> importacao, ancora, direta, piso, porAncora, porPiso;
    qint64 linhasAncora = 0;
};

PorRodada porRodada(const ResultadoForma& f, const QString& tipo, std::size_t grupo)
{
    PorRodada p;
    for (const Rodada& r : f.rodadas) {
        const bool todo = tipo.isEmpty();
        const double s = todo ? r.importacao.total : r.importacao.porTipo.at(tipo).segundos;
        const double a = todo ? r.ancora.total : (grupo < r.ancora.segundos.size() ? r.ancora.segundos[grupo] : 0);
        const double piso = todo ? r.pisoTotal : r.piso.at(tipo);
        p.linhasAncora = todo ? r.ancora.linhasTotal : (grupo < r.ancora.linhas.size() ? r.ancora.linhas[grupo] : 0);
        p.importacao.push_back(s);
        p.ancora.push_back(a);
        p.piso.push_back(piso);
        p.porPiso.push_back(s / piso);
        if (a > 0)
            p.porAncora.push_back(s / a);
        if (r.ancoraDireta)
            p.direta.push_back(todo ? r.ancoraDireta->total
                                    : (grupo < r.ancoraDireta->segundos.size() ? r.ancoraDireta->segundos[grupo] : 0));
    }
    return p;
}

/// The store, the tree and the throughput table with its anchor and replay; `resumo` gets the
/// same figures one per line (setup, kind, figure, median, min, max) for comparing runs.
QString relatorioImportacao(const Tamanhos& t, const ConteudoArvore& conteudo, const std::vector<ResultadoForma>& formas,
                            QStringList& resumo)
{
    QString md;
    QTextStream o(&md);
    const std::size_t rodadas = formas.empty() ? 0 : formas.front().rodadas.size();
    o << "Store: " << numero(t.produtosLoja) << " products (composites with technical sheets among them), stock per company "
      << "and per location, " << numero(t.clientesLoja) << " customers; option \"stock per location\" on.\n";
    o << "Exchange tree: ";
    QStringList partes;
    for (const auto& [tipo, c] : conteudo.tipos)
        partes << QStringLiteral("%1 \"%2\" (%3 records)").arg(numero(c.arquivos), tipo, numero(static_cast<double>(c.registros)));
    o << partes.join(QStringLiteral(", ")) << "; " << numero(conteudo.arquivos()) << " files, "
      << numero(static_cast<double>(conteudo.registros())) << " records. The \"Pro\" file holds " << numero(t.produtosArquivo)
      << " products and " << numero(t.produtosEmpresaArquivo) << " per-company product records.\n\n";

    o << "### Import, anchor and replay\n\n";
    o << rodadas << " rounds; in each, setup after setup, a fresh store is imported, then its end state loaded as the "
         "anchor, then the import's statements replayed (prepared once and run as the program runs them: on MariaDB "
         "through the client library, on Firebird through the client library in a transaction of the program's own, as "
         "the import). The anchor loads through Qt's driver on all three; the same load as the import runs its statements "
         "follows below the table. Seconds are medians; ratios are the median of the rounds' ratios with their lowest "
         "and highest in brackets.\n\n";
    o << "| setup | kind | files | records | import s | anchor rows | anchor s | anchor rows/s | import / anchor | "
         "replay s | import / replay |\n";
    o << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    const auto anota = [&resumo](const QString& forma, const QString& tipo, const QString& nome, const std::vector<double>& v) {
        if (v.empty())
            return;
        resumo << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                      .arg(forma, tipo, nome)
                      .arg(mediana(v), 0, 'g', 6)
                      .arg(*std::min_element(v.begin(), v.end()), 0, 'g', 6)
                      .arg(*std::max_element(v.begin(), v.end()), 0, 'g', 6);
    };
    for (const ResultadoForma& f : formas) {
        const auto linha = [&](const QString& tipo, std::size_t grupo, int arquivos, qint64 registros) {
            const PorRodada p = porRodada(f, tipo, grupo);
            const bool todo = tipo.isEmpty();
            const QString b = todo ? QStringLiteral("**") : QString();
            const double a = mediana(p.ancora);
            o << "| " << b << rotulo(f.forma) << b << " | " << b << (todo ? QStringLiteral("all") : tipo) << b << " | "
              << numero(arquivos) << " | " << numero(static_cast<double>(registros)) << " | " << b
              << numero(mediana(p.importacao), 2) << b << " | " << numero(static_cast<double>(p.linhasAncora)) << " | "
              << numero(a, 2) << " | " << (a > 0 ? numero(static_cast<double>(p.linhasAncora) / a) : QStringLiteral("-"))
              << " | " << b << (p.porAncora.empty() ? QStringLiteral("-") : mediaFaixa(p.porAncora)) << b << " | "
              << numero(mediana(p.piso), 2) << " | " << b << mediaFaixa(p.porPiso) << b << " |\n";
            const QString nomeTipo = todo ? QStringLiteral("all") : tipo;
            anota(rotulo(f.forma), nomeTipo, QStringLiteral("import s"), p.importacao);
            anota(rotulo(f.forma), nomeTipo, QStringLiteral("anchor s"), p.ancora);
            anota(rotulo(f.forma), nomeTipo, QStringLiteral("import / anchor"), p.porAncora);
            anota(rotulo(f.forma), nomeTipo, QStringLiteral("import / replay"), p.porPiso);
        };
        std::size_t grupo = 0;
        for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
            ++grupo;
            const auto c = conteudo.tipos.find(tipo.tipo);
            if (c != conteudo.tipos.end())
                linha(tipo.tipo, grupo, c->second.arquivos, c->second.registros);
        }
        linha(QString(), 0, conteudo.arquivos(), conteudo.registros());
    }

    o << "\nThe anchor: every row the import left in the store (the store's own rows from before the import included; "
         "the delivery marks, which live only until a pass ends, left out), loaded into an empty store by single-row "
         "prepared inserts in one transaction, on one connection of the program's driver with the program's connection "
         "settings. Each row binds only the columns it holds: its NULL columns are left out of the insert (the import "
         "binds NULL for a record's empty text fields, so on that count the anchor is the stricter bar); each table and "
         "column set is prepared once. The clock runs over the inserts and the commit "
         "only: the source rows are read and converted beforehand, in slices of 5,000. The loaded store is checked to "
         "hold as many rows per table as the import's. Per kind, the rows that kind's import created (rows it only "
         "updated count in the whole only).\n\n";
    for (const ResultadoForma& f : formas) {
        o << "- " << rotulo(f.forma) << ": " << f.versao << "; " << f.ajustes << ".";
        if (!f.rodadas.empty())
            o << " Replay: " << numero(static_cast<double>(f.rodadas.front().importacao.comandos)) << " statements ("
              << numero(static_cast<double>(f.rodadas.front().textos)) << " distinct texts); anchor: "
              << f.rodadas.front().ancora.textos << " insert texts.";
        o << "\n";
    }
    if (!formas.empty())
        o << "- Secondary indexes of both stores (copied from the import's store into the anchor's; primary keys "
             "besides): "
          << formas.front().indices.join(QStringLiteral("; ")) << ".\n";

    for (const ResultadoForma& f : formas) {
        if (f.rodadas.empty() || !f.rodadas.front().ancoraDireta)
            continue;
        if (f.forma == FormaBanco::MySQL)
            o << "\n**The same anchor without Qt's driver** (" << rotulo(f.forma) << "): the same rows, column sets and "
                 "transaction through MariaDB's client library directly, one `mysql_stmt_execute` per row with no statement "
                 "reset before it (Qt's driver sends one before every execution: two round trips per row).\n\n";
        else
            o << "\n**The same anchor without Qt's driver's statements** (" << rotulo(f.forma) << "): the same rows, column "
                 "sets and transaction through the Firebird client library, as the import runs its statements (a transaction "
                 "of the program's own on the attachment of Qt's driver, one `isc_dsql_execute` per row). Qt's driver closes "
                 "the statement's cursor before every execution, and the client answers each close of a cursor that is not "
                 "open with an error it formats from its message file.\n\n";
        o << "| kind | rows | Qt driver s | rows/s | client library s | rows/s | Qt / client library |\n";
        o << "|---|---:|---:|---:|---:|---:|---:|\n";
        const auto linha = [&](const QString& tipo, std::size_t grupo) {
            const PorRodada p = porRodada(f, tipo, grupo);
            const double a = mediana(p.ancora);
            const double d = mediana(p.direta);
            if (a <= 0 || d <= 0)
                return;
            const double linhas = static_cast<double>(p.linhasAncora);
            o << "| " << (tipo.isEmpty() ? QStringLiteral("all") : tipo) << " | " << numero(linhas) << " | " << numero(a, 2)
              << " | " << numero(linhas / a) << " | " << numero(d, 2) << " | " << numero(linhas / d) << " | "
              << numero(a / d, 2) << " |\n";
            anota(rotulo(f.forma), tipo.isEmpty() ? QStringLiteral("all") : tipo, QStringLiteral("anchor without Qt s"), p.direta);
        };
        std::size_t grupo = 0;
        for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem())
            linha(tipo.tipo, ++grupo);
        linha(QString(), 0);
    }

    bool cabecalho = false;
    for (const ResultadoForma& f : formas) {
        if (!f.diagnostico)
            continue;
        if (!cabecalho) {
            o << "\n**What the anchor's earlier form cost** (first round; whole end state, and the \"Pro\" rows): "
                 "\"before\" is the anchor as measured until now (its clock ran while each source row's values were "
                 "read and converted, and every column was bound, NULL ones included), \"NULL bound\" the clock over the "
                 "inserts with every column bound, \"now\" the anchor above.\n\n";
            o << "| setup | rows | before s | NULL bound s | now s | without Qt s | \"Pro\" rows/s: before | NULL bound | "
                 "now | without Qt |\n";
            o << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
            cabecalho = true;
        }
        const Diagnostico& d = *f.diagnostico;
        std::size_t grupoPro = 0;
        std::size_t g = 0;
        for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
            ++g;
            if (tipo.tipo == u"Pro")
                grupoPro = g;
        }
        const auto porSegundo = [grupoPro](const ResultadoCarga& c) {
            return grupoPro < c.segundos.size() && c.segundos[grupoPro] > 0
                       ? numero(static_cast<double>(c.linhas[grupoPro]) / c.segundos[grupoPro])
                       : QStringLiteral("-");
        };
        o << "| " << rotulo(f.forma) << " | " << numero(static_cast<double>(d.agora.linhasTotal)) << " | "
          << numero(d.antes.total, 2) << " | " << numero(d.comNulos.total, 2) << " | " << numero(d.agora.total, 2) << " | "
          << (d.direta ? numero(d.direta->total, 2) : QStringLiteral("-")) << " | " << porSegundo(d.antes) << " | "
          << porSegundo(d.comNulos) << " | " << porSegundo(d.agora) << " | "
          << (d.direta ? porSegundo(*d.direta) : QStringLiteral("-")) << " |\n";
    }
    o << "\n";
    o.flush();
    return md;
}

QString relatorio(const Tamanhos& t, const ConteudoArvore& conteudo, const std::vector<ResultadoForma>& formas,
                  const std::vector<std::pair<int, int>>& formatos, int linhasPro, const QString& carga, bool rapido,
                  QStringList& resumo)
{
    QString md;
    QTextStream o(&md);
    o << "Measured " << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) << " on "
      << QThread::idealThreadCount() << " CPUs (`nproc`), " << modeloCpu() << "; Qt " << qVersion();
    for (const ResultadoForma& f : formas)
        o << ", " << f.versao;
    o << ". Load average when the run started: " << carga << (rapido ? ". **Quick mode: small sizes, times not meaningful.**" : ".")
      << "\n\n";

    if (!formas.empty() && !formas.front().rodadas.empty())
        o << relatorioImportacao(t, conteudo, formas, resumo);

    o << "### Scaling\n\n";
    o << "The same PRODUTO rows as ";
    QStringList descricao;
    for (const auto& [arquivos, porArquivo] : formatos)
        descricao << QStringLiteral("%1 \"Pro\" files of %2 record%3").arg(numero(arquivos), numero(porArquivo),
                                                                            porArquivo == 1 ? QString() : QStringLiteral("s"));
    o << descricao.join(QStringLiteral(" and as ")) << " (each into a fresh store of 100 products); one \"Pro\" file of "
      << numero(linhasPro) << " lines in a process of its own (peak resident memory of the import alone: the peak is reset "
      << "once the store and the file are ready; on Firebird embedded the database engine runs inside the process); an "
      << "idle tick: the connection tick and the pass it arms over an empty exchange folder, CPU of the program's process "
      << "(median of the ticks, lowest-highest), ticks run back to back.\n\n";
    o << "| setup |";
    for (const auto& [arquivos, porArquivo] : formatos)
        o << " " << numero(arquivos) << " x " << numero(porArquivo) << ": s | files/s |";
    o << " \"Pro\" " << numero(linhasPro) << " lines: s | peak RSS | idle tick CPU ms | idle tick wall ms |\n";
    o << "|---|";
    for (std::size_t i = 0; i < formatos.size(); ++i)
        o << "---:|---:|";
    o << "---:|---:|---:|---:|\n";
    for (const ResultadoForma& f : formas) {
        const QString nome = rotulo(f.forma);
        o << "| " << nome << " |";
        for (const Escala& e : f.escala) {
            o << " " << numero(e.segundos, 2) << " | " << numero(e.arquivos / e.segundos, 1) << " |";
            resumo << QStringLiteral("%1\tscaling\t%2 x %3 s\t%4\t%4\t%4")
                          .arg(nome)
                          .arg(e.arquivos)
                          .arg(e.registros / std::max(1, e.arquivos))
                          .arg(e.segundos, 0, 'g', 6);
        }
        o << " " << numero(f.memoria.segundos, 2) << " | " << numero(f.memoria.picoKb / 1024.0, 1) << " MiB | "
          << numero(f.ocioso.cpuMs, 2) << " (" << numero(f.ocioso.cpuMinMs, 2) << "-" << numero(f.ocioso.cpuMaxMs, 2) << ") | "
          << numero(f.ocioso.paredeMs, 2) << " |\n";
        resumo << QStringLiteral("%1\tscaling\tPro %2 lines s\t%3\t%3\t%3").arg(nome).arg(linhasPro).arg(f.memoria.segundos, 0, 'g', 6);
        resumo << QStringLiteral("%1\tscaling\tPro %2 lines peak RSS MiB\t%3\t%3\t%3")
                      .arg(nome)
                      .arg(linhasPro)
                      .arg(f.memoria.picoKb / 1024.0, 0, 'g', 6);
        resumo << QStringLiteral("%1\tscaling\tidle tick CPU ms\t%2\t%3\t%4")
                      .arg(nome)
                      .arg(f.ocioso.cpuMs, 0, 'g', 6)
                      .arg(f.ocioso.cpuMinMs, 0, 'g', 6)
                      .arg(f.ocioso.cpuMaxMs, 0, 'g', 6);
    }
    o.flush();
    return md;
}

/// Two runs' summaries side by side (`--compara before after`), as markdown.
QString comparacao(const QString& antes, const QString& depois)
{
    struct Valor {
        QString mediana, faixa;
    };
    const auto le = [](const QString& caminho, QStringList& ordem) {
        std::map<QString, Valor> v;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            falha(QStringLiteral("cannot read ") + caminho);
        for (const QString& linha : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList p = linha.split(u'\t');
            if (p.size() != 6)
                continue;
            const QString chave = p[0] + u'\t' + p[1] + u'\t' + p[2];
            if (!v.count(chave))
                ordem << chave;
            const int casas = p[2].endsWith(u"MiB") ? 1 : 2;
            v[chave] = {numero(p[3].toDouble(), casas), p[4] == p[5] ? QString()
                                                                     : QStringLiteral(" (%1-%2)").arg(numero(p[4].toDouble(), casas),
                                                                                                       numero(p[5].toDouble(), casas))};
        }
        return v;
    };
    QStringList ordem;
    QStringList ordemDepois;
    const auto a = le(antes, ordem);
    const auto d = le(depois, ordemDepois);
    for (const QString& c : ordemDepois)
        if (!ordem.contains(c))
            ordem << c;
    QString md;
    QTextStream o(&md);
    o << "| setup | kind | figure | previous run | new run |\n|---|---|---|---:|---:|\n";
    for (const QString& chave : ordem) {
        const QStringList p = chave.split(u'\t');
        const auto va = a.find(chave);
        const auto vd = d.find(chave);
        o << "| " << p[0] << " | " << p[1] << " | " << p[2] << " | "
          << (va == a.end() ? QStringLiteral("-") : va->second.mediana + va->second.faixa) << " | "
          << (vd == d.end() ? QStringLiteral("-") : vd->second.mediana + vd->second.faixa) << " |\n";
    }
    o.flush();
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
    bool diagnostico = false;
    double escala = 1;
    int rodadas = 3;
    QString arquivoSaida;
    QString arquivoResumo;
    std::vector<FormaBanco> formas = todasAsFormas();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--rapido") {
            rapido = true;
        } else if (args[i] == u"--importacao") {
            // Only the import, its anchor and its replay, printed (to measure a change quickly).
            soImportacao = true;
        } else if (args[i] == u"--so-escala") {
            // Only the scaling table (the rounds left out).
            rodadas = 0;
        } else if (args[i] == u"--diagnostico") {
            // The first round also loads the anchor as it was measured before, and with NULL
            // columns bound, to show what each cost.
            diagnostico = true;
        } else if (args[i] == u"--rodadas" && i + 1 < args.size()) {
            rodadas = args[++i].toInt();
            if (rodadas < 1)
                falha(QStringLiteral("--rodadas takes a positive count"));
        } else if (args[i] == u"--saida" && i + 1 < args.size()) {
            arquivoSaida = args[++i];
        } else if (args[i] == u"--resumo" && i + 1 < args.size()) {
            arquivoResumo = args[++i];
        } else if (args[i] == u"--compara" && i + 2 < args.size()) {
            saida << comparacao(args[i + 1], args[i + 2]) << Qt::flush;
            return 0;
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
            // Only the idle ticks (to profile them).
            const int ticks = args[++i].toInt();
            for (FormaBanco forma : formas) {
                const ResultadoOcioso r = medeOcioso(forma, ticks);
                saida << rotulo(forma) << ": " << numero(r.cpuMs, 3) << " ms CPU per tick (median), " << numero(r.cpuMinMs, 3)
                      << "-" << numero(r.cpuMaxMs, 3) << ", wall " << numero(r.paredeMs, 3) << " ms\n";
            }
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
    int linhasPro = 200000;
    int ticks = 50;
    std::vector<std::pair<int, int>> formatos{{5000, 1}, {50, 100}};
    if (rapido) {
        t = {100, 50, 20, 4, 2, 10, 300, 100};
        linhasPro = 2000;
        ticks = 5;
        formatos = {{50, 1}, {5, 10}};
        rodadas = std::min(rodadas, 1);
    } else {
        const auto escalado = [escala](int n) { return std::max(1, static_cast<int>(n * escala)); };
        t = {escalado(t.produtosLoja), escalado(t.clientesLoja), escalado(t.pedidos), escalado(t.transferencias),
             escalado(t.cancelamentos), escalado(t.pessoas), escalado(t.produtosArquivo), escalado(t.produtosEmpresaArquivo)};
        linhasPro = escalado(linhasPro);
        // The same rows both ways: whole files of 100 records.
        const int centenas = std::max(1, static_cast<int>(50 * escala + 0.5));
        formatos = {{centenas * 100, 1}, {centenas, 100}};
    }

    QTemporaryDir modelos;
    if (!modelos.isValid())
        falha(QStringLiteral("cannot create a temporary folder"));
    progresso(QStringLiteral("writing the exchange tree"));
    const QString modelo = modelos.path() + QStringLiteral("/completa");
    const ConteudoArvore conteudo = escreveArvore(modelo, t);

    std::vector<ResultadoForma> resultados;
    for (FormaBanco forma : formas)
        resultados.push_back(ResultadoForma{forma, {}, {}, {}, {}, {}, {}, {}, {}});
    // Round after round, setup after setup: a slow spell of the machine spreads over all of them.
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        for (ResultadoForma& f : resultados) {
            progresso(QStringLiteral("round %1 of %2").arg(rodada + 1).arg(rodadas));
            f.rodadas.push_back(medeRodada(f, t, modelo, conteudo, diagnostico && rodada == 0));
        }
    }
    QStringList resumo;
    const auto gravaResumo = [&] {
        if (arquivoResumo.isEmpty())
            return;
        QFile f(arquivoResumo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) || f.write((resumo.join(u'\n') + u'\n').toUtf8()) < 0)
            falha(QStringLiteral("cannot write ") + arquivoResumo);
    };
    if (soImportacao) {
        saida << '\n' << relatorioImportacao(t, conteudo, resultados, resumo) << Qt::endl;
        gravaResumo();
        return 0;
    }
    for (ResultadoForma& f : resultados) {
        f.escala = medeEscala(f.forma, modelos.path(), formatos);
        f.memoria = medeMemoria(f.forma, linhasPro);
        f.ocioso = medeOcioso(f.forma, ticks);
    }

    const QString medidas = relatorio(t, conteudo, resultados, formatos, linhasPro, carga, rapido, resumo);
    if (arquivoSaida.isEmpty())
        saida << '\n' << medidas << Qt::endl;
    else
        gravaResultados(arquivoSaida, medidas);
    gravaResumo();
    progresso(QStringLiteral("done") + (arquivoSaida.isEmpty() ? QString() : QStringLiteral(": ") + arquivoSaida));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As the program does at its start: dates convert without glibc reading the zone file again.
    Partida::fixaFusoHorario();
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
