#include "shell/OfertaConfiguracao.h"

#include "importing/CicloImportacao.h"
#include "session/TSQLConnection.h"
#include "importing/EstadoIntegrador.h"
#include "platform/LogPrograma.h"

OfertaConfiguracao::OfertaConfiguracao(CicloImportacao& ciclo, EstadoIntegrador& estado,
                                       TFConfigConexao::Mensagem mensagem, QObject* parent)
    : QObject(parent), m_ciclo(ciclo), m_estado(estado), m_mensagem(std::move(mensagem))
{
    connect(&m_estado, &EstadoIntegrador::mudou, this, &OfertaConfiguracao::estadoMudou);
}

OfertaConfiguracao::~OfertaConfiguracao() = default;

void OfertaConfiguracao::abre()
{
    if (!m_dialogo) {
        m_dialogo = std::make_unique<TFConfigConexao>(m_mensagem);
        connect(m_dialogo.get(), &QDialog::finished, this, &OfertaConfiguracao::terminou);
    }
    // It opens because the program could not connect: it says why at once.
    m_dialogo->mostraMotivo(m_estado.motivoConexaoCompleto());
    escreveLogPrograma(QStringLiteral("Configuração de conexão oferecida; as tentativas de conexão continuam enquanto ela "
                                      "está aberta"));
    m_dialogo->show();
    m_dialogo->raise();
    m_dialogo->activateWindow();
}

void OfertaConfiguracao::terminou(int resultado)
{
    // The dialog's own connection is not the store's: it goes with the dialog's answer.
    m_dialogo->conexaoDoTeste().Close();
    switch (resultado) {
    case QDialog::Accepted:
        escreveLogPrograma(QStringLiteral("Parâmetros de conexão confirmados: nova tentativa de conexão agora"));
        m_ciclo.conectaAgora();
        break;
    case kFechadoPelaConexao:
        escreveLogPrograma(QStringLiteral("Banco conectado: a configuração de conexão foi fechada"));
        break;
    default:
        escreveLogPrograma(QStringLiteral("Configuração de conexão cancelada: o programa segue tentando conectar a cada "
                                          "ciclo"));
        break;
    }
}

void OfertaConfiguracao::estadoMudou()
{
    if (!m_dialogo || !m_dialogo->isVisible())
        return;
    if (m_estado.conexao() == EstadoIntegrador::Conexao::Conectada)
        m_dialogo->done(kFechadoPelaConexao);
    else if (m_estado.conexao() == EstadoIntegrador::Conexao::Falhando)
        m_dialogo->mostraMotivo(m_estado.motivoConexaoCompleto());
}
