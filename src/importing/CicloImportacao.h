#pragma once

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "connection/ReservaLoja.h"
#include "importing/ContextoArquivo.h"
#include "importing/FalhasGravadas.h"
#include "importing/LeituraArquivo.h"
#include "platform/LogPrograma.h"
#include "platform/TravaPasta.h"
#include "session/LoteDeArquivos.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TFDataModule;

/// What became of the copy of an exchange file into the work folder.
struct ResultadoCopia {
    enum class Situacao {
        Copiada,  ///< the local copy holds the file whole
        Mudando,  ///< gone, or changed while copied (a till still writing): tried again at the next pass
        Falhou,   ///< cannot be copied (see `motivo`): a failing file like one that does not import
    };
    Situacao situacao = Situacao::Falhou;
    QString motivo;  ///< why it failed, in a line

    ResultadoCopia() = default;
    ResultadoCopia(Situacao s, QString m = {}) : situacao(s), motivo(std::move(m)) {}
    /// A copy step that only says taken (true) or left for the next pass (false).
    ResultadoCopia(bool copiada) : situacao(copiada ? Situacao::Copiada : Situacao::Mudando) {}
    explicit operator bool() const { return situacao == Situacao::Copiada; }
};

/// Writes `tamanho` bytes of `dados` to the open file `fd`; false with `errno` set when it could
/// not (the copy's one write to the file system, replaceable to show a full disk).
using EscritaDaCopia = std::function<bool(int fd, const char* dados, qint64 tamanho)>;

/// A file that failed, unchanged since: tried again after a pause that grows from the next pass
/// to 5 minutes; the same failure is written once, then at most hourly as a note.
struct FalhaArquivo {
    qint64 tamanho = 0;
    QDateTime modificado;
    int tentativas = 0;
    QDateTime desde;
    qint64 pausaMs = 0;
    qint64 proximaMs = 0;
    qint64 ultimoAvisoMs = 0;
    QStringList registros;  ///< the import-log texts and program-log lines of its last failure
    QString motivo;         ///< why it failed last, in a line
    /// Where it stopped: its import, its copy into the work folder, its deletion from the
    /// exchange folder once imported, or its name (not valid in the system's encoding: never taken).
    enum class Etapa { Importacao, Copia, Remocao, Nome };
    Etapa etapa = Etapa::Importacao;
};

/// What the cycle has to show. The window implements it (labels, progress bar); without a
/// display a program-log implementation stands in; the program's state model listens too.
/// Every method has a do-nothing default.
class ObservadorCiclo {
public:
    virtual ~ObservadorCiclo() = default;
    /// `pLabel`: "Banco Conectado!!!", then "Localizando Movimentos e Cadastros...".
    virtual void textoConexao(const QString& /*texto*/) {}
    /// `labelChaveAcesso` shown (true) at the start of a pass, hidden (false) at its end.
    virtual void passagemVisivel(bool /*visivel*/) {}
    /// `labelChaveAcesso` text: the status text of the kind being picked up.
    virtual void textoStatus(const QString& /*texto*/) {}
    /// `pBanco`: range and position.
    virtual void progresso(int /*minimo*/, int /*maximo*/, int /*posicao*/) {}
    /// A file of a kind is handed to its handler now (alerts raised meanwhile are its own).
    virtual void arquivoEmCurso(const QString& /*tipo*/, const QString& /*nome*/) {}
    /// One file of a kind was handled: `importado` when its handler accepted it (the remote
    /// file is then deleted), false when it stays in the exchange folder. `noticia` is false for
    /// a failure that repeats the file's previous one word for word.
    virtual void arquivoTratado(const QString& /*tipo*/, const QString& /*nome*/, bool /*importado*/,
                                bool /*noticia*/)
    {
    }
    /// The files failing now, by "kind/name" (after every change).
    virtual void falhasAtuais(const QHash<QString, FalhaArquivo>& /*falhas*/) {}
    /// The outcome of a connection tick: connected, or not with the reason.
    virtual void estadoConexao(bool /*conectado*/, const QString& /*motivo*/) {}
    /// After a tick that connected: whether the company context is loaded, and the reason when
    /// it is not (a `CODEMPRESA` that names no company, a query that failed).
    virtual void estadoEmpresa(bool /*carregada*/, const QString& /*motivo*/) {}
    /// A pass begins / has ended (also when it ended early).
    virtual void inicioPassagem() {}
    virtual void fimPassagem() {}
    /// The semaphore file holds every pass (true) or no longer does (false); `desde` is its time
    /// stamp (its age counts from when the tills last wrote it, not from when this program saw
    /// it), invalid when unknown. Said again when the time stamp changes.
    virtual void semaforo(bool /*presente*/, const QDateTime& /*desde*/ = {}) {}
    /// Another importer of this machine holds the exchange folder (true) or left it (false).
    virtual void pastaOcupada(bool /*ocupada*/) {}
    /// The exchange folder (its root and the company's folder) is there (true), or not, with the
    /// reason: no file is taken then.
    virtual void pastaDeTroca(bool /*presente*/, const QString& /*motivo*/) {}
    /// Another importer (another machine, or another program on the store database) imports for
    /// this store (true), or this program may again (false).
    virtual void lojaOcupada(bool /*ocupada*/) {}
    /// The exchange folder was listed for a kind: `quantidade` files of it are there now.
    virtual void arquivosNaPasta(const QString& /*tipo*/, int /*quantidade*/) {}
    /// The handler of a file of a kind read `quantidade` records (non-blank lines), whatever the
    /// file's outcome.
    virtual void registrosLidos(const QString& /*tipo*/, qint64 /*quantidade*/) {}
    /// How far the running pass is: `feitos` files looked at (imported, failed or left for a later
    /// pass) of the `total` files of the five kinds it has to look at.
    virtual void andamentoPassagem(int /*feitos*/, int /*total*/) {}
};

/// Hands every event to several observers, in order.
class ObservadoresCiclo : public ObservadorCiclo {
public:
    explicit ObservadoresCiclo(std::vector<ObservadorCiclo*> observadores) : m_todos(std::move(observadores)) {}
    void textoConexao(const QString& t) override { for (auto* o : m_todos) o->textoConexao(t); }
    void passagemVisivel(bool v) override { for (auto* o : m_todos) o->passagemVisivel(v); }
    void textoStatus(const QString& t) override { for (auto* o : m_todos) o->textoStatus(t); }
    void progresso(int a, int b, int c) override { for (auto* o : m_todos) o->progresso(a, b, c); }
    void arquivoEmCurso(const QString& t, const QString& n) override { for (auto* o : m_todos) o->arquivoEmCurso(t, n); }
    void arquivoTratado(const QString& t, const QString& n, bool i, bool x) override
    {
        for (auto* o : m_todos)
            o->arquivoTratado(t, n, i, x);
    }
    void falhasAtuais(const QHash<QString, FalhaArquivo>& f) override { for (auto* o : m_todos) o->falhasAtuais(f); }
    void estadoConexao(bool c, const QString& m) override { for (auto* o : m_todos) o->estadoConexao(c, m); }
    void estadoEmpresa(bool c, const QString& m) override { for (auto* o : m_todos) o->estadoEmpresa(c, m); }
    void inicioPassagem() override { for (auto* o : m_todos) o->inicioPassagem(); }
    void fimPassagem() override { for (auto* o : m_todos) o->fimPassagem(); }
    void semaforo(bool p, const QDateTime& d = {}) override { for (auto* o : m_todos) o->semaforo(p, d); }
    void pastaOcupada(bool p) override { for (auto* o : m_todos) o->pastaOcupada(p); }
    void pastaDeTroca(bool p, const QString& m) override { for (auto* o : m_todos) o->pastaDeTroca(p, m); }
    void lojaOcupada(bool p) override { for (auto* o : m_todos) o->lojaOcupada(p); }
    void arquivosNaPasta(const QString& t, int q) override { for (auto* o : m_todos) o->arquivosNaPasta(t, q); }
    void registrosLidos(const QString& t, qint64 q) override { for (auto* o : m_todos) o->registrosLidos(t, q); }
    void andamentoPassagem(int f, int t) override { for (auto* o : m_todos) o->andamentoPassagem(f, t); }

private:
    std::vector<ObservadorCiclo*> m_todos;
};

/// The working cycle of the program over its two 5-second timers: the connection tick
/// re-opens the store connection and, when it succeeds, arms the integration timer, whose next
/// tick runs one import pass over the five kinds and disarms it. Ticks that fall while a pass
/// runs (the pass lets pending events run) are ignored: a pass never nests and the connection
/// is never re-opened under it.
class CicloImportacao : public QObject {
    Q_OBJECT
public:
    /// A kind of interchange file: its extension, its status text and its handler.
    struct TipoArquivo {
        QString tipo;
        QString status;
        HandlerArquivo handler;
    };

    CicloImportacao(TFDataModule& dataModule, ObservadorCiclo& observador, QObject* parent = nullptr);

    /// Starts the connection timer (the integration timer starts disabled).
    void inicia();
    /// A connection tick now, unless a pass runs (new settings were just saved).
    void conectaAgora();

    /// The connection tick.
    void timeConexaoTimer();
    /// The integration tick: one pass, then back to waiting.
    void TimeIntegracaoTimer();
    /// One import pass over "Cli", "Pro", "Trf", "Ped", "Can", in that order.
    bool ExecutarImportacao();
    /// Picks up and imports every file of one kind. False when a file of it failed because
    /// another session got in the way, or a batch of its imported files was undone: those files
    /// are still in the folder and the pass takes no later kind.
    bool ImportaPDV(const QString& TipoArquivo);

    /// How recently modified a file may be and still be taken (2 s; tests that drop a file and
    /// import it at once set 0): a till may still be writing a younger one.
    static void defineIdadeMinimaMs(qint64 idadeMs);

    bool passagemEmCurso() const { return m_passando; }
    QTimer& timeConexao() { return m_timeConexao; }
    QTimer& TimeIntegracao() { return m_timeIntegracao; }

    /// The kinds of a pass, in order.
    static const std::vector<TipoArquivo>& tiposDaPassagem();

    /// The exchange folder of the served company: `RemoteAppPath` + "EMPRESA" + id + "\",
    /// resolved on this machine.
    QString pastaDeTroca() const;
    /// The work folder: the executable folder + "Script".
    static QString pastaDeTrabalho();

    /// Replaces the copy step (tests: a file that vanishes, changes or is swapped while copied, a
    /// full disk). Given the remote and local paths; an empty function restores the real copy.
    void defineCopia(std::function<ResultadoCopia(const QString& remoto, const QString& local)> copia);

    /// Replaces the clock of the retry pauses and of the "still failing" notes (tests): a
    /// monotonic time in milliseconds.
    void defineRelogio(std::function<qint64()> relogio);

    /// The served company as a file picked up now is imported for: its key and the option flags
    /// of its parameters as the data module holds them.
    ContextoEmpresa contextoDaEmpresa() const;

    using FalhaArquivo = ::FalhaArquivo;
    /// The files failing now, by kind and name.
    const QHash<QString, FalhaArquivo>& falhas() const { return m_falhas; }

private:
    void avancaProgresso();
    /// `resolveCaminhoWindows`, remembered for the rest of the pass: resolving lists every folder
    /// on the way, and the five kinds of a pass ask for the same two paths.
    QString resolveNaPassagem(const QString& caminho) const;
    bool garanteContextoDaEmpresa();
    /// After the company context is loaded: when it is another company than before, the
    /// failing and young files of the previous company's folder are forgotten.
    void acompanhaEmpresaServida();
    /// Whether a file that failed, unchanged since, is still in its pause.
    bool emPausa(const QString& chave, const QFileInfo& remoto);
    /// Notes a failure of the file (its size and time stamp when it was copied); true when its
    /// failure is news (to be written). A `passageira` failure (another session got in the way) is
    /// tried again at the next pass.
    bool anotaFalha(const QString& chave, const QString& nome, qint64 tamanho, const QDateTime& modificado,
                    const QStringList& registros, bool passageira = false);

    // A file's journey through a pass: listed (`arquivosATomar`), copied when it may be taken
    // (`copiaEntrega`, which gives its delivery), imported through its handler with an object of
    // its own (`importaArquivo`, `tentaImportar`), kept in the batch until its commit, then
    // deleted from the exchange folder (`arquivosConfirmados`).

    /// The files of a kind to take now, listed in order; nothing while the semaphore holds the
    /// passes. Raises `Erro` when the exchange folder is not an absolute path or does not exist.
    std::optional<QStringList> arquivosATomar(const QString& tipo);
    /// Takes the listed files of a kind through one batch; false as `ImportaPDV`. `copiaLocal`
    /// names the file being taken (for the import log, should the pickup break).
    bool tomaArquivos(const QString& tipo, const QStringList& nomes, QString& copiaLocal);
    /// The delivery of one listed file, copied to `copiaLocal`: none when it is not to be taken
    /// in this pass (the semaphore, a pause after failures, too young, changing while copied).
    /// A copy that fails makes the file a failing one (its row written outside `lote`).
    std::optional<LoteDeArquivos::Arquivo> copiaEntrega(LoteDeArquivos& lote, const QString& tipo, const QString& nome,
                                                        const QString& remoto, const QString& copiaLocal);
    /// A file that failed outside its handler (its copy, its deletion once imported): noted as a
    /// failing file of that `etapa`, its reason written when it is news (the program log; the
    /// import log too for a copy, outside `lote` when given), shown at once.
    void falhaForaDoHandler(LoteDeArquivos* lote, const QString& tipo, const QString& nome, const QFileInfo& remoto,
                            FalhaArquivo::Etapa etapa, const QString& motivo);
    enum class ResultadoArquivo { Importado, Falhou, FalhouPorConcorrencia };
    /// One delivery through its handler, in `lote`: an imported file waits in it, a failed one is
    /// noted. A failure beside other files is tried once more alone.
    ResultadoArquivo importaArquivo(LoteDeArquivos& lote, LoteDeArquivos::Arquivo entrega);
    /// One attempt at a file: the file's own object (its held import-log rows), the program-log
    /// lines it wrote (held), and what the handler said.
    struct Tentativa {
        std::unique_ptr<ContextoArquivo> arquivo;
        std::unique_ptr<RetencaoLogPrograma> linhasDoPrograma;
        ResultadoImportacao resultado;
        bool concorrencia = false;  // failed because another session got in the way
    };
    Tentativa tentaImportar(LoteDeArquivos& lote, const LoteDeArquivos::Arquivo& entrega);
    /// Whether delivery `identidade` was imported before (its mark is in the database). Inside a
    /// batch the marks are read once, by the batch's first file: only this program writes marks
    /// while it holds the store, and its batch writes its own at its commit, so the set cannot
    /// change while the batch is open. A new batch (after a commit or a failure) reads again.
    bool jaImportado(const LoteDeArquivos& lote, const QString& identidade);
    bool semaforoPresente() const;
    /// The "still failing" note a failure left for after its file's own lines, if any.
    void escreveNotaPendente();
    /// After a tick that connected: the program's own tables are there (the stock ledger) and the
    /// delivery marks are indexed, once per database reached; false (said once) when the ledger
    /// can be neither checked nor created: no file is imported without it.
    bool garanteEstruturas();
    /// Whether a file has been left alone long enough to be taken (see `defineIdadeMinimaMs`).
    bool assentado(const QString& chave, const QFileInfo& remoto);
    /// Whether the exchange root and the company folder are there; said once when they go
    /// (program log, one import-log row) and when they come back.
    bool conferePastaDeTroca();
    /// Takes the machine-wide lock of the company folder; false (said once) when another
    /// importer of this machine holds it.
    bool tomaPastaDeTroca();
    /// The files of a committed batch: each deleted from the exchange folder when it still is
    /// what was imported, its failures forgotten, and counted as imported once it is gone; then
    /// the marks of the deleted ones removed. One that cannot be deleted is a failing file.
    void arquivosConfirmados(const std::vector<LoteDeArquivos::Arquivo>& arquivos);
    enum class Remocao { Apagado, Mudou, Falhou };
    /// Deletes a committed file unless it changed since its copy (size, time stamp, content):
    /// `Apagado` when it is gone (also when another hand took it), `Mudou` when a new version
    /// stays, `Falhou` with `motivo` when it could not be deleted.
    Remocao apagaSeForOImportado(const LoteDeArquivos::Arquivo& arquivo, QString& motivo);
    /// Claims the store in its database for the pass; false (said once) when another importer
    /// holds it, or when the claim cannot be asked.
    bool tomaLoja();
    /// Says when the semaphore starts or stops holding the passes.
    void anotaSemaforo();
    /// Removes the delivery marks of files that are no longer in the exchange folder.
    void limpaMarcasOrfas();
    /// Once a day: the work folder's copies older than 30 days go.
    void limpaPastaDeTrabalho();
    /// Whether this pass has nothing to do beyond looking: no file of any kind to take in the
    /// exchange folder (or the semaphore holds them), the database's marks already looked after,
    /// and the store free at the last claim. Lists the kinds as a pass does.
    bool passagemOciosa();
    /// A pass runs only after a tick that connected, on a connection still sound, with the
    /// company context loaded.
    bool podePassar() const;
    /// The files of the five kinds in the exchange folder now, counted in one reading of it: what
    /// the pass will look at, for its progress.
    void contaArquivosDaPassagem();
    /// One more file of the pass looked at.
    void arquivoVisto();

    TFDataModule& m_dm;
    ObservadorCiclo& m_observador;
    QTimer m_timeConexao;
    QTimer m_timeIntegracao;
    bool m_passando = false;
    int m_empresaServida = 0;  // the company whose folder the passes watch (0 before any loaded)
    bool m_conectado = false;  // the last connection tick connected
    bool m_estruturasProntas = false;  // the ledger checked for the database reached
    bool m_indiceConferido = false;    // the mark index checked, under the store's claim
    QString m_falhaEstruturas;  // the last reason they could not be, said once
    bool m_guardaCaminhos = false;  // inside ExecutarImportacao
    mutable QHash<QString, QString> m_caminhosDaPassagem;
    int m_minimo = 0;
    int m_maximo = 30;
    int m_posicao = 0;
    // The bar of a pass runs over the whole pass: the files of each kind as counted at its start,
    // replaced by the kind's own listing when the pass reaches it.
    std::map<QString, int> m_previstos;
    int m_totalPassagem = 0;
    int m_feitosPassagem = 0;
    std::function<ResultadoCopia(const QString&, const QString&)> m_copia;
    std::function<qint64()> m_relogio;
    QHash<QString, FalhaArquivo> m_falhas;
    QDate m_ultimaLimpeza;
    QString m_notaPendente;
    /// The failures written to the import log, kept across restarts (see FalhasGravadas).
    FalhasGravadas& gravadas();
    void gravaFalhas();
    std::optional<FalhasGravadas> m_gravadas;
    TravaPasta m_trava;
    QString m_avisoTrava;
    QString m_avisoDiretorioTravas;  // why the locks are not in the program's own directory, said once
    QString m_motivoPastaAusente;  // why the exchange folder cannot be listed, said once; empty when it can
    ReservaLoja m_reserva;
    bool m_lojaOcupada = false;
    bool m_avisouLojaOcupada = false;  // the program log said so for the present episode
    qint64 m_ultimoAvisoLojaMs = -1;
    QString m_falhaReserva;  // the last reason the claim could not be asked, said once
    bool m_semaforoPresente = false;
    QDateTime m_semaforoDesde;  // the semaphore's time stamp as last said
    QString m_parouEm;  // the kind after which the last pass stopped, if it did
    QString m_textoLog;  // the log text the last file handed over left (empty at start)
    struct Recente {
        qint64 tamanho = 0;
        QDateTime modificado;
        qint64 desdeMs = 0;
    };
    QHash<QString, Recente> m_recentes;  // young files, by key, since when they look the same
    bool m_marcasConferidas = false; // no mark without its file can be left in the database
    struct MarcasDoLote {
        quint64 geracao = 0;  // the batch they were read in (`LoteDeArquivos::geracao`)
        QSet<QString> marcas;
    };
    std::optional<MarcasDoLote> m_marcasDoLote;
};

/// The files of one kind that a pass would take from `pasta`, in the order it takes them:
/// regular, non-hidden files whose extension is the kind in any letter case, by name without
/// regard to case. Raises `Erro` when the folder does not exist or cannot be read. A file of the
/// kind whose name is not valid in the system's encoding is never taken: its name's bytes go to
/// `indecifraveis` when given.
QStringList arquivosDaPassagem(const QString& pasta, const QString& tipo, QList<QByteArray>* indecifraveis = nullptr);

/// Copies `remoto` over `local` so that a file still being written is never taken. The remote
/// file is opened without following a link and without waiting on a pipe, and must be a plain
/// file: a link, a folder, a pipe or a device put in its place after the listing fails the copy,
/// as does a read or write error (a full disk, no permission). A file gone before it was opened,
/// or whose size, time stamp or identity differ before and after the copy, is `Mudando`. The
/// local copy is replaced whole or not at all: nothing half-written is left in the work folder,
/// and a link found under its name is replaced, never written through.
ResultadoCopia copiaArquivoEstavel(const QString& remoto, const QString& local, const EscritaDaCopia& escreve = {});

/// The mark of one delivery of a file: its kind, name, size, modification time (of `remoto`) and
/// content (of `local`, its copy). It covers the file from its commit to its deletion: met again
/// in that window (the program stopped in between), the file is only deleted; once the file is
/// gone the mark goes too, and the same bytes delivered later are a new delivery.
QString identidadeDaEntrega(const QString& tipo, const QString& remoto, const QString& local);
/// The same mark from the file's name, size and time stamp as read before the copy, and the
/// content of `conteudo`.
QString identidadeDaEntrega(const QString& tipo, const QString& nome, qint64 tamanho, const QDateTime& modificado,
                           const QString& conteudo);
