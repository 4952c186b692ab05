#pragma once

#include "importing/CicloImportacao.h"

#include <QSystemTrayIcon>
#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class TFDataModule;

/// The main window: what the import cycle shows (connection state, company, the status line of
/// a running pass, progress) and the recent alerts, behind a tray icon. It starts hidden; a double
/// click on the tray icon shows or hides it, minimising hides it, and the tray menu's "Sair" (or
/// closing the window) ends the program.
class TFQuibral : public QWidget, public ObservadorCiclo {
    Q_OBJECT
public:
    explicit TFQuibral(TFDataModule& dataModule, QWidget* parent = nullptr);
    ~TFQuibral() override;

    /// "Quibrals   -   " + the vendor's address + "   -   Versão: " + the executable's version.
    static QString legenda();

    // What the cycle shows.
    void textoConexao(const QString& texto) override;
    void passagemVisivel(bool visivel) override;
    void textoStatus(const QString& texto) override;
    void progresso(int minimo, int maximo, int posicao) override;

    /// A text that would have stopped an import with a box: into the recent list, and to the
    /// tray as a notification when there is one.
    void mostraAlerta(const QString& texto);

    /// The tray's double click: shows the window when hidden, hides it when shown.
    void alternaVisibilidade();
    /// The tray menu entry "Sair": ends the program.
    void Sair1Click();

    QLabel* Image1 = nullptr;
    QLabel* pLabel = nullptr;
    QLabel* labelChaveAcesso = nullptr;
    QListWidget* listaAlertas = nullptr;
    QProgressBar* pBanco = nullptr;
    QSystemTrayIcon* JvTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Sair1 = nullptr;
    int Contador = 0;

protected:
    /// `FormShow`: caption and company name, each time the window is shown.
    void showEvent(QShowEvent* evento) override;
    /// Minimising hides the window into the tray.
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void FormCreate();
    void JvTrayIcon1Activated(QSystemTrayIcon::ActivationReason motivo);

    TFDataModule& m_dm;
    bool m_escondendo = false;
};
