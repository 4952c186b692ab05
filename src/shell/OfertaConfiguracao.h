#pragma once

#include "shell/UConfigConexao.h"

#include <QObject>

#include <memory>

class EstadoIntegrador;
class CicloImportacao;

/// With a display, a start-up that could not reach the database offers the setup dialog beside
/// the running cycle, never in its way: a tick that connects closes the dialog; Confirm saves the
/// parameters and tries to connect at once; Cancel closes it and the ticks go on trying.
class OfertaConfiguracao : public QObject {
    Q_OBJECT
public:
    /// The result a dialog closed by a tick that connected ends with.
    static constexpr int kFechadoPelaConexao = 2;

    OfertaConfiguracao(CicloImportacao& ciclo, EstadoIntegrador& estado, TFConfigConexao::Mensagem mensagem = {},
                       QObject* parent = nullptr);
    ~OfertaConfiguracao() override;

    /// Shows the dialog (not modal) and returns at once.
    void abre();
    /// The dialog shown, or null before `abre`.
    TFConfigConexao* dialogo() const { return m_dialogo.get(); }

private:
    void terminou(int resultado);
    void estadoMudou();

    CicloImportacao& m_ciclo;
    EstadoIntegrador& m_estado;
    TFConfigConexao::Mensagem m_mensagem;
    std::unique_ptr<TFConfigConexao> m_dialogo;
};
