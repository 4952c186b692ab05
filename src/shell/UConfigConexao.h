#pragma once

#include "connection/RegrasConfigConexao.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TSQLConnection;

/// The connection setup dialog that start-up offers when the store database cannot be reached:
/// the server and database of the configured kind, a test, and the rewrite of the kind's
/// parameter file. Its rules live in `RegrasConfigConexao`; this window only shows them. It is
/// shown beside the running cycle, never holding it: its test opens a connection of its own, so
/// the store connection of a pass is never closed or reconfigured under it.
class TFConfigConexao : public QDialog {
    Q_OBJECT
public:
    /// Shows one message box: icon, caption, text.
    using Mensagem = std::function<void(QMessageBox::Icon icone, const QString& titulo, const QString& texto)>;
    /// The file chooser of the database box: gives the chosen file, or an empty text.
    using EscolheArquivo = std::function<QString(QWidget* pai, const QString& filtro, const QString& inicial)>;

    /// Creates the dialog and fills it from "Conexao.ini" and the parameter file (`FormCreate`).
    /// Messages go through `mensagem` (modal boxes when empty).
    explicit TFConfigConexao(Mensagem mensagem = {}, QWidget* parent = nullptr);
    ~TFConfigConexao() override;

    /// The connection the test button opens (left open after a successful test).
    TSQLConnection& conexaoDoTeste() { return *m_conexao; }
    /// The server a test and a confirmation use: none for a Firebird database of this machine
    /// ("Local" with "localhost"), which the embedded engine opens.
    QString servidorEscolhido() const;

    /// The filter the file chooser offers.
    static QString filtroArquivo() { return QStringLiteral("Fdb (*.FDB)"); }

    void rdgTpConexaoBalcaoClick();
    void cbxBancoBalcaoSelect();
    void botaoTestarBalcaoClick();
    void botaoConfirmaClick();
    void botaoCancelaClick();
    void botaoProcuraCaminhoClick();

    /// The chosen entry of the radio group: 0 "Local", 1 "Remota".
    int tipoConexao() const;

    /// Shows why the program could not connect (`falha`: the whole text, the driver's own words
    /// included, which the tooltip keeps); an empty text hides it.
    void mostraMotivo(const QString& falha);

    /// Replaces the file chooser (tests).
    EscolheArquivo escolheArquivo;

    QLabel* imgLogo = nullptr;
    QTabWidget* pgcConexao = nullptr;
    QGroupBox* grpBalcao = nullptr;
    QComboBox* cbxBancoBalcao = nullptr;
    QGroupBox* rdgTpConexaoBalcao = nullptr;
    QRadioButton* rbLocal = nullptr;
    QRadioButton* rbRemota = nullptr;
    QLineEdit* edtServidorBalcao = nullptr;
    QLineEdit* edtCaminhoBalcao = nullptr;
    QToolButton* botaoProcuraCaminho = nullptr;
    // The MySQL account: port, user, password (typed only; the stored one is never shown).
    QLabel* lblPortaBalcao = nullptr;
    QLineEdit* edtPortaBalcao = nullptr;
    QLabel* lblUsuarioBalcao = nullptr;
    QLineEdit* edtUsuarioBalcao = nullptr;
    QLabel* lblSenhaBalcao = nullptr;
    QLineEdit* edtSenhaBalcao = nullptr;
    /// Why the program could not connect, when the dialog opened for that.
    QLabel* lblMotivoConexao = nullptr;
    QLabel* imgMySQLBalcao = nullptr;
    QLabel* imgFireBirdBalcao = nullptr;
    QPushButton* botaoTestarBalcao = nullptr;
    QPushButton* botaoConfirma = nullptr;
    QPushButton* botaoCancela = nullptr;

protected:
    /// Enter in any control moves on to the next one, as Tab does.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    void FormCreate();
    void mostraImagemDoBanco(const QString& sgbd);
    /// The controls of the kind's form: the browse button (a file), the account (a server).
    void ajustaFormulario(const QString& sgbd);
    /// The account typed in a MySQL form; none for a kind without one.
    std::optional<RegrasConfigConexao::Acesso> acesso() const;
    void relataErro(const QString& texto);
    void informa(QMessageBox::Icon icone, const QString& texto);

    std::unique_ptr<TSQLConnection> m_conexao;
    Mensagem m_mensagem;
    QButtonGroup* m_grupoTipo = nullptr;
};
