#pragma once

#include "connection/TSQLConnection.h"
#include "persistence/ClientDataSet.h"
#include "schema/ConfiguracaoVO.h"
#include "schema/EmpresaVO.h"
#include "schema/ParametrosVO.h"
#include "schema/VersaoBancoVO.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

/// What the connection setup dialog answered when start-up offered it.
enum class RespostaConfiguracao {
    Confirmada,    ///< the user saved new parameters: try once more
    Cancelada,     ///< the user gave up: the application ends once start-up is done
    Indisponivel,  ///< no dialog can be shown (no display): go on, the ticks keep trying
};

/// The data module: owns the store connections and the store context for the life of the
/// process. One instance, reachable as `FDataModule`, created before the main window.
class TFDataModule : public QObject {
    Q_OBJECT
public:
    explicit TFDataModule(QObject* parent = nullptr);
    ~TFDataModule() override;

    /// Start-up: reads "Conexao.ini", connects (offering the setup dialog once when that fails).
    /// Raises `Erro` when the attempt after a confirmed dialog fails too.
    void DataModuleCreate();

    /// The connection tick: closes the connection, re-reads the settings and the parameter file,
    /// re-opens and refreshes `RemoteAppPath`, `NumeroCaixa` and `gsAppPath`. False on any
    /// failure (fields already refreshed keep their new values); the reason goes to the program
    /// log when it differs from the previous tick's.
    bool ConectaBalcao();
    /// Why the last connection tick failed (empty after a tick that connected).
    const QString& ultimaFalhaDoTick() const { return m_ultimaFalhaTick; }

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

    /// The setup dialog, supplied by the shell; absent when no display exists.
    std::function<RespostaConfiguracao()> OfereceConfiguracaoConexao;

    /// Set when the user cancelled the setup dialog at start-up: the application ends.
    bool EncerrarAplicacao = false;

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
    void conectaPeloSgbd();
    void anotaFalhaDoTick(const QString& motivo);
    void avisaContexto(const QString& texto, bool alerta);
    /// What identifies the database the main connection reaches (kind, server, port, database).
    QString destinoDaConexao() const;

    QString m_ultimaFalhaTick;
    QString m_destinoCarregado;  // the database the company context was loaded from
    QString m_ultimoAvisoEmpresa;
    bool m_tickJaRodou = false;
};

/// The one data module of the process (nullptr before it is created).
extern TFDataModule* FDataModule;
/// The server kind read from "Conexao.ini" at start-up, upper-cased.
extern QString SgbdBalcao;
