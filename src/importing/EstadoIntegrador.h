#pragma once

#include "importing/CicloImportacao.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>

class TFDataModule;

/// What the program is doing, in one place: the connection, the company served, the pass
/// running or the last one, the files failing, what holds the passes, the recent alerts. The
/// cycle feeds it as one of its observers, the alerts channel as it speaks; the window, the tray
/// and monitoring read it. Every change emits `mudou`. It holds no widget: tests drive it alone.
class EstadoIntegrador : public QObject, public ObservadorCiclo {
    Q_OBJECT
public:
    enum class Conexao { Desconhecida, Conectada, Falhando };
    /// The look of the tray icon, of the state line and of the marks on the picture: what a
    /// technician must notice first (red when failing, amber when paused).
    enum class Aspecto { Normal, Pausado, Falhando };
    /// The parts of the window's picture: the store (the served company and its exchange
    /// folder), the store's database, and the tills that deliver the files.
    enum class Parte { Loja, Banco, Caixas };
    /// The state line: what matters most now, and what to do about it.
    struct Situacao {
        Aspecto aspecto = Aspecto::Normal;
        QString texto;  ///< what is happening, in a line
        QString acao;   ///< what to do about it; empty when nothing is to be done
        QString dica;   ///< the whole reason (a driver's own text) when `texto` shows it shortened; else empty
    };

    struct Alerta {
        QDateTime hora;
        QString arquivo;   ///< the file being imported when it came; empty outside a file
        QString curto;     ///< the reason, short
        QString completo;  ///< the whole text
    };
    struct Falha {
        QString tipo;
        QString nome;    ///< as it may be shown: control characters (and the bytes of a name not valid in the system's encoding) escaped
        QString motivo;  ///< short
        QDateTime desde;
        int tentativas = 0;
        FalhaArquivo::Etapa etapa = FalhaArquivo::Etapa::Importacao;
    };
    /// Files of one kind in one pass.
    struct Contagem {
        int importados = 0;
        int falhos = 0;
    };
    struct Passagem {
        QDateTime inicio;
        QDateTime fim;  ///< null while it runs
        std::map<QString, Contagem> porTipo;
        qint64 duracaoMs() const { return inicio.msecsTo(fim); }
    };

    /// Everything of one kind since start-up.
    struct Totais {
        qint64 importados = 0;
        qint64 falhos = 0;
        qint64 registros = 0;  ///< records (non-blank lines) read, whatever the file's outcome
    };
    /// Upper bounds, in seconds, of the buckets of the pass durations. Idle passes take
    /// milliseconds; a large catalogue file takes minutes.
    static constexpr std::array<double, 12> kLimitesDuracao = {0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120, 300};
    /// The durations of the passes that ended since start-up: the count of each bucket of
    /// `kLimitesDuracao` (a pass counts in the first bucket it fits), the count beyond the last
    /// one, the number of passes and their sum.
    struct Duracoes {
        std::array<qint64, kLimitesDuracao.size()> porLimite{};
        qint64 acima = 0;
        qint64 quantidade = 0;
        double somaSegundos = 0;
    };

    /// How many alerts are kept, newest first.
    static constexpr int kAlertas = 20;

    /// `dataModule` gives the served company's name and code; may be null (tests).
    explicit EstadoIntegrador(const TFDataModule* dataModule = nullptr, QObject* parent = nullptr);

    /// Replaces the clock (tests).
    void defineRelogio(std::function<QDateTime()> relogio);

    /// Start-up's outcome, before the first tick: the connection failed with `motivo`, or
    /// the company context is loaded.
    void partida(bool conectado, const QString& motivo);

    // ObservadorCiclo
    void estadoConexao(bool conectado, const QString& motivo) override;
    void estadoEmpresa(bool carregada, const QString& motivo) override;
    void inicioPassagem() override;
    void fimPassagem() override;
    void arquivoEmCurso(const QString& tipo, const QString& nome) override;
    void arquivoTratado(const QString& tipo, const QString& nome, bool importado, bool noticia) override;
    void falhasAtuais(const QHash<QString, FalhaArquivo>& falhas) override;
    void semaforo(bool presente, const QDateTime& desde = {}) override;
    void pastaOcupada(bool ocupada) override;
    void pastaDeTroca(bool presente, const QString& motivo) override;
    void lojaOcupada(bool ocupada) override;
    void arquivosNaPasta(const QString& tipo, int quantidade) override;
    void registrosLidos(const QString& tipo, qint64 quantidade) override;
    void andamentoPassagem(int feitos, int total) override;

    /// An alert: kept with the file it came from and its short reason. Whoever owns the alert
    /// channel (the shell) connects it here.
    void alerta(const QString& texto);

    // What it knows.
    Conexao conexao() const { return m_conexao; }
    QDateTime conexaoDesde() const { return m_conexaoDesde; }
    const QString& motivoConexao() const { return m_motivoConexao; }
    /// The whole text of the connection failure, the driver's own words included (a tooltip).
    const QString& motivoConexaoCompleto() const { return m_motivoConexaoCompleto; }
    bool empresaCarregada() const { return m_empresaCarregada; }
    const QString& motivoEmpresa() const { return m_motivoEmpresa; }
    /// "<code> - <name>" of the served company; empty when none is loaded.
    QString empresa() const;
    bool passagemEmCurso() const { return m_emCurso; }
    /// The pass running now (while `passagemEmCurso`).
    const Passagem& passagemAtual() const { return m_atual; }
    /// The last pass that ended; `fim` is null when none ended yet.
    const Passagem& ultimaPassagem() const { return m_ultima; }
    /// The last pass that imported a file; `fim` is null when none did yet.
    const Passagem& ultimaImportacao() const { return m_ultimaImportacao; }
    /// Files of the running pass looked at, of the files it has to look at (0 of 0 before it
    /// reached one).
    int feitosNaPassagem() const { return m_feitos; }
    int totalDaPassagem() const { return m_total; }
    bool semaforoPresente() const { return m_semaforoDesde.isValid(); }
    /// The semaphore's time stamp (when the program saw it, when that is unknown).
    QDateTime semaforoDesde() const { return m_semaforoDesde; }
    /// A semaphore present for longer than this, by its time stamp, was left behind by a till.
    static constexpr qint64 kSemaforoEsquecidoS = 10 * 60;
    /// The semaphore is older than `kSemaforoEsquecidoS`: it stops the imports until someone
    /// deletes it.
    bool semaforoEsquecido() const;
    bool pastaEmUso() const { return m_pastaOcupadaDesde.isValid(); }
    /// Another importer of this machine holds the exchange folder: since when.
    QDateTime pastaEmUsoDesde() const { return m_pastaOcupadaDesde; }
    /// The exchange folder (its root or the company's folder) is missing: since when, and why.
    bool pastaAusente() const { return m_pastaAusenteDesde.isValid(); }
    QDateTime pastaAusenteDesde() const { return m_pastaAusenteDesde; }
    const QString& motivoPastaAusente() const { return m_motivoPastaAusente; }
    /// The failing files that stopped at `etapa`.
    int falhasNaEtapa(FalhaArquivo::Etapa etapa) const;
    /// Another importer holds the store in its database (another machine): since when.
    bool lojaEmUso() const { return m_lojaOcupadaDesde.isValid(); }
    QDateTime lojaEmUsoDesde() const { return m_lojaOcupadaDesde; }
    /// The failing files, oldest failure first.
    const QList<Falha>& falhas() const { return m_falhas; }
    /// Newest first.
    const QList<Alerta>& alertas() const { return m_alertas; }

    /// The state line's aspect.
    Aspecto aspecto() const;
    /// The most pressing state, with what to do: the database unreachable, the company unknown,
    /// the exchange folder missing, a file failing (red); the passes paused (amber); else how
    /// the import goes. A pause is not shown while the database is unreachable: no pass can see
    /// whether it still holds.
    Situacao situacao() const;
    /// How a part of the picture is: red on what fails, amber on what holds the passes.
    Aspecto marca(Parte parte) const;

    // The texts of the window and the tray.
    QString textoConexao() const;
    QString textoEmpresa() const;
    QString textoPassagem() const;
    /// "Importação em pausa: Semaforo presente" while the semaphore holds; empty when nothing
    /// holds, and while the database is unreachable (what held the passes is not known then).
    QString textoPausa() const;
    /// The failing file's line: its name, then `restoFalha`.
    static QString textoFalha(const Falha& falha);
    /// The failing file's line after its name: " (kind): reason - desde ..., n tentativas".
    static QString restoFalha(const Falha& falha);
    static QString textoAlerta(const Alerta& alerta);
    /// The tray's tooltip: the same, in one line.
    QString linhaBandeja() const;

    /// Alerts received since start-up (the list keeps the last `kAlertas`).
    qint64 totalAlertas() const { return m_totalAlertas; }

    // Since start-up, for monitoring.
    QDateTime inicio() const { return m_inicio; }
    /// By kind; a kind appears once a file of it was handled or read.
    const std::map<QString, Totais>& totais() const { return m_totais; }
    const Duracoes& duracoes() const { return m_duracoes; }
    /// Files of each kind in the exchange folder as it was last listed, less those imported
    /// since. A kind appears once it was listed; the semaphore keeps the folder from being listed.
    const std::map<QString, int>& aguardando() const { return m_aguardando; }

    /// Now, by the model's clock.
    QDateTime agora() const { return m_relogio(); }

Q_SIGNALS:
    void mudou();

private:
    const TFDataModule* m_dm;
    std::function<QDateTime()> m_relogio;
    Conexao m_conexao = Conexao::Desconhecida;
    QDateTime m_conexaoDesde;
    QString m_motivoConexao;
    QString m_motivoConexaoCompleto;
    bool m_empresaCarregada = false;
    QString m_motivoEmpresa;
    bool m_emCurso = false;
    Passagem m_atual;
    Passagem m_ultima;
    Passagem m_ultimaImportacao;
    int m_feitos = 0;
    int m_total = 0;
    QDateTime m_semaforoDesde;
    QDateTime m_pastaOcupadaDesde;
    QDateTime m_pastaAusenteDesde;
    QString m_motivoPastaAusente;
    QDateTime m_lojaOcupadaDesde;
    QList<Falha> m_falhas;
    QList<Alerta> m_alertas;
    QString m_arquivoEmCurso;
    qint64 m_totalAlertas = 0;
    QDateTime m_inicio;
    std::map<QString, Totais> m_totais;
    Duracoes m_duracoes;
    std::map<QString, int> m_aguardando;

    /// The pauses count while the database answers.
    bool pausasValem() const { return m_conexao != Conexao::Falhando; }
};
