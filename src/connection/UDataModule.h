#pragma once

#include "session/TSQLConnection.h"
#include "persistence/ClientDataSet.h"
#include "schema/ConfiguracaoVO.h"
#include "schema/EmpresaVO.h"
#include "schema/ParametrosVO.h"
#include "schema/VersaoBancoVO.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// The data module: owns the store connections and the store context for the life of the
/// process. One instance, created before the main window; it registers itself as `FDataModule`
/// and hands the alerts of its connections to the alert channel.
class TFDataModule : public QObject {
    Q_OBJECT
public:
    explicit TFDataModule(QObject* parent = nullptr);
    ~TFDataModule() override;

    /// Start-up: reads "Conexao.ini", connects and loads the company context. A failure never
    /// stops nor holds start-up: `SemConexaoNaPartida` is set (with a display the shell then
    /// offers the setup dialog beside the running cycle) and the connection ticks keep trying.
    void DataModuleCreate();
    /// Set when start-up could not open the store connection.
    bool SemConexaoNaPartida = false;

    /// The connection tick: re-reads the settings (server kind, served company) and the
    /// parameter file, connects and refreshes `RemoteAppPath`, `NumeroCaixa` and `gsAppPath`.
    /// The connection of the previous tick is kept while the settings are unchanged, it has not
    /// failed, its database file (where it is one of this machine) is still the one at its path
    /// and it answers the tick's lookups; otherwise it is closed and opened anew in this tick.
    /// A changed `CODEMPRESA` takes effect here: the company context is loaded anew. False on
    /// any failure (fields already refreshed keep their new values); the reason goes to the
    /// program log when it differs from the previous tick's.
    bool ConectaBalcao();

    /// Loads the company context: the served company, its configuration and parameters, the
    /// option flags and the list of companies. Sets `EmpresaCarregada` only when the served
    /// company exists and the company, configuration and parameters queries (each filtered by
    /// the company) all answered; a `CODEMPRESA` that names no company is announced (program
    /// log, window, tray) once until it changes.
    void CarregaConfiguracoesEmpresa();
    /// True while the company context is loaded for the database connected: no pass runs
    /// without it.
    bool EmpresaCarregada = false;

    /// Copies the load file "Script/Carga.txt" of the executable folder into the folder of every
    /// till ("Caixa1" ... "Caixa<NumeroCaixa>") under `RemoteAppPath`.
    void CopiaCargaParaPDVs();

    /// The database name ("MySQL", "Firebird") of the main connection last opened, by start-up
    /// or by a tick; empty before any opened.
    QString bancoConectado() const;

    /// Why the last connection attempt failed, short and without the password; empty once a
    /// tick connected.
    const QString& ultimaFalhaConexao() const { return m_ultimaFalhaTick; }
    /// Why the company context is not loaded (a `CODEMPRESA` that names no company, a query
    /// that failed); empty once it is.
    const QString& motivoEmpresa() const { return m_ultimoAvisoEmpresa; }

    // Store context.
    QString RemoteAppPath;
    QString PathExporta;
    QString PathExportaECO;
    QString CaminhoFotoColaborador;
    QString CaminhoFotoProduto;
    QString QuemChamou;
    QString BancoAlternativo;
    int QuantidadeECF = 0;
    int QuantidadeLOJAS = 0;
    int NumeroCaixa = 0;
    QString gsAppPath;
    QString IdEmpresa;
    TEmpresaVO Empresa;
    QString RemoteAppPatheco;
    QStringList ListaDeEmpresas;
    TConfiguracaoVO Configuracao;
    TParametrosVO Parametros;
    TVersaoBancoVO VersaoBanco;

    TSQLConnection Conexao;
    TSQLConnection Conexao2;

    // In-memory tables: the company load fills the first three; the product-location routine
    // rebuilds CDSProdutoLocal at each call.
    TClientDataSet CDSEmpresa{QStringLiteral("CDSEmpresa")};
    TClientDataSet CDSConfiguracao{QStringLiteral("CDSConfiguracao")};
    TClientDataSet CDSParametros{QStringLiteral("CDSParametros")};
    TClientDataSet CDSProdutoLocal{QStringLiteral("CDSProdutoLocal")};
    TClientDataSet CDSLookup{QStringLiteral("CDSLookup")};

private:
    /// The company, configuration and parameters rows the company controller loaded into the
    /// in-memory tables, copied into the store context (the parameters also into the option
    /// flags the company load publishes).
    void copiaEmpresa();
    void copiaConfiguracao();
    void copiaParametros();
    void conectaPeloSgbd();
    /// Takes `IdEmpresa` from "Conexao.ini" again; a change unloads the company context.
    void acompanhaEmpresaDoIni();
    /// Why the connection cannot be kept for this tick's settings: empty when it is not open
    /// (or not sound), a reason to log when the settings or the database file changed; nothing
    /// when it may be kept.
    std::optional<QString> motivoParaReabrir(const DriverInfo& linha, const QStringList& parametros) const;
    /// The tick's lookups in VERSAO_BANCO: `RemoteAppPath` and the till count's text.
    void leVersaoBanco();
    void anotaFalhaDoTick(const QString& motivo);
    void avisaContexto(const QString& texto, bool alerta);
    /// What identifies the database the main connection reaches (kind, server, port, database).
    QString destinoDaConexao() const;

    QString m_ultimaFalhaTick;
    QString m_ecfs;  // VERSAO_BANCO.ECFS_QUANTIDADE as the last tick read it
    QString m_destinoCarregado;  // the database the company context was loaded from
    QString m_ultimoAvisoEmpresa;
    bool m_tickJaRodou = false;
};

/// The one data module of the process (nullptr before it is created). Reached by the data
/// module's own code and the shell; everything else is handed what it needs.
extern TFDataModule* FDataModule;
/// The server kind read from "Conexao.ini" at start-up, upper-cased.
extern QString SgbdBalcao;

// What the data module publishes of the company context it loaded, for the shell (an import
// is handed the company context instead). Only the company load writes them.

/// The part of `Parametros.Diversos` of the store context that starts at `inicio` (counting
/// from 1; below 1 counts as 1) and is `quantidade` characters long, shortened at the end of
/// the text. Empty when `inicio` lies beyond the end or `quantidade` is not above 0, and when
/// the data module does not exist.
QString OpcaoDiversos(int inicio, int quantidade);
/// The same on `Parametros.OrdemServico`.
QString OpcaoOrdemServico(int inicio, int quantidade);

/// The option flags cut out of `Parametros.Diversos` by the company load (positions 9, 10 and
/// 11, one character each; empty when the text is shorter), published for the shell. An import
/// reads them from the company context it is given, never from here.
extern const QString& DiversosPos9;
extern const QString& DiversosPos10;
extern const QString& DiversosPos11;
