#pragma once

#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"
#include "shell/Imagens.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class TFDataModule;

/// The main window: the picture, labels and progress of the import cycle, and under them what a
/// technician looks for (connection, company, last pass, what holds the passes, the failing
/// files, the recent alerts), all read from the program's state. It starts hidden behind a tray
/// icon whose look and tooltip follow the same state; a click (or a double click) on the icon
/// shows or hides it, minimising hides it, and the tray menu's "Sair" (or closing the window)
/// ends the program.
class TFQuibral : public QWidget, public ObservadorCiclo {
    Q_OBJECT
public:
    TFQuibral(TFDataModule& dataModule, EstadoIntegrador& estado, QWidget* parent = nullptr);
    ~TFQuibral() override;

    /// The window's fixed size: the picture (580 x 280), the state panel and the progress bar.
    static constexpr int kLargura = 580;
    static constexpr int kAltura = 520;

    /// "Quibrals   -   " + the vendor's address + "   -   Versão: " + the executable's version.
    static QString legenda();

    // What the cycle shows.
    void textoConexao(const QString& texto) override;
    void passagemVisivel(bool visivel) override;
    void textoStatus(const QString& texto) override;
    void progresso(int minimo, int maximo, int posicao) override;

    /// Shows the window when hidden, hides it when shown.
    void alternaVisibilidade();
    /// The tray menu entry "Abrir": shows the window and brings it to the front.
    void abre();
    /// The tray menu entry "Sair": ends the program.
    void Sair1Click();

    QLabel* Image1 = nullptr;
    QLabel* pLabel = nullptr;
    QLabel* labelChaveAcesso = nullptr;
    /// The state line on the picture's panel: what matters most now (red when failing, amber when
    /// paused), and under it what to do about it.
    QLabel* labelSituacao = nullptr;
    QLabel* labelAcao = nullptr;
    QLabel* labelConexao = nullptr;
    QLabel* labelEmpresa = nullptr;
    QLabel* labelPassagem = nullptr;
    QLabel* labelPausa = nullptr;
    QListWidget* listaFalhas = nullptr;
    QListWidget* listaAlertas = nullptr;
    QProgressBar* pBanco = nullptr;
    QSystemTrayIcon* JvTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Abrir1 = nullptr;
    QAction* Sair1 = nullptr;
    int Contador = 0;

    /// The tray activation: a single click toggles the window once the double-click interval has
    /// passed without a second click; a double click toggles it at once (and cancels the single).
    void JvTrayIcon1Activated(QSystemTrayIcon::ActivationReason motivo);

protected:
    /// `FormShow`: caption and company name, each time the window is shown.
    void showEvent(QShowEvent* evento) override;
    /// Minimising hides the window into the tray.
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void FormCreate();
    /// Puts the program's state on the panel and the tray.
    void mostraEstado();

    TFDataModule& m_dm;
    EstadoIntegrador& m_estado;
    bool m_escondendo = false;
    QTimer m_cliqueSimples;
    qint64 m_alertasMostrados = 0;
    EstadoIntegrador::Aspecto m_aspecto = EstadoIntegrador::Aspecto::Normal;
    Imagens::MarcasFundo m_marcas;
};
