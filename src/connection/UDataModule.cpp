#include "connection/UDataModule.h"

#include "connection/ConexaoBD.h"
#include "connection/ConexaoIni.h"
#include "session/Dialeto.h"
#include "session/VigiaChamadas.h"
#include "persistence/Biblioteca.h"
#include "platform/CaminhoWindows.h"
#include "platform/CanalAlertas.h"
#include "platform/Erro.h"
#include "platform/ErroTraduzido.h"
#include "platform/LogPrograma.h"
#include "platform/Numeros.h"
#include "platform/PastaExecutavel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TFDataModule* FDataModule = nullptr;
QString SgbdBalcao;

namespace {

/// Upper-cases the letters a to z only; 'ç', 'ã' and the rest stay as they are.
QString maiusculasAZ(QString texto)
{
    for (QChar& c : texto) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return texto;
}

}  // namespace

TFDataModule::TFDataModule(QObject* parent)
    : QObject(parent), Conexao(QStringLiteral("Conexao")), Conexao2(QStringLiteral("Conexao2"))
{
    FDataModule = this;
    // What would interrupt work with a box reaches the window and the tray, never waiting.
    Conexao.defineAlertas(&CanalAlertas::envia);
    Conexao2.defineAlertas(&CanalAlertas::envia);
}

TFDataModule::~TFDataModule()
{
    if (FDataModule == this) {
        FDataModule = nullptr;
        TDBExpress::esquece();
    }
}

void TFDataModule::conectaPeloSgbd()
{
    const QString banco = Dialeto::doSgbd(SgbdBalcao);
    if (!banco.isEmpty())
        TDBExpress::Conectar(banco, banco);
}

void TFDataModule::DataModuleCreate()
{
    SgbdBalcao = ConexaoIni::bdBalcao();
    IdEmpresa = ConexaoIni::codEmpresa();
    if (Dialeto::doSgbd(SgbdBalcao).isEmpty()) {
        m_ultimaFalhaTick = QStringLiteral("Conexao.ini não indica o banco (SGBD/BDBalcao = \"%1\")").arg(SgbdBalcao);
        escreveLogPrograma(m_ultimaFalhaTick + QStringLiteral(": nenhuma conexão foi aberta"));
        SemConexaoNaPartida = true;
        return;
    }
    try {
        conectaPeloSgbd();
        CarregaConfiguracoesEmpresa();
        return;
    } catch (const Erro& erro) {
        m_ultimaFalhaTick = erro.mensagem();
        escreveLogPrograma(erro.mensagem());
    }
    // The program never ends, nor waits on a person, because the database cannot be reached
    // (a back-office machine often boots before its database server): the ticks keep trying.
    SemConexaoNaPartida = true;
    escreveLogPrograma(QStringLiteral("Sem conexão com o banco na partida: o programa tenta de novo a cada ciclo"));
}

void TFDataModule::anotaFalhaDoTick(const QString& motivo)
{
    // A tick runs every five seconds: say each new reason once, not every five seconds.
    if (motivo != m_ultimaFalhaTick)
        escreveLogPrograma(QStringLiteral("Falha na conexão com o banco: ") + motivo);
    m_ultimaFalhaTick = motivo;
}

bool TFDataModule::ConectaBalcao()
{
    VigiaChamada vigia(Conexao.banco().driver());
    try {
        Conexao.Close();
        const QString sgbd = ConexaoIni::bdBalcao();
        const QString banco = Dialeto::doSgbd(sgbd);
        if (banco.isEmpty())
            throw Erro(QStringLiteral("Conexao.ini não indica o banco (SGBD/BDBalcao = \"%1\")").arg(sgbd));
        TDBExpress::configura(Conexao, banco);

        RemoteAppPath = maiusculasAZ(ConsultaValorTexto(Conexao, QStringLiteral("REMOTEAPP"), QStringLiteral("VERSAO_BANCO"),
                                                        QStringLiteral("ID"), QStringLiteral("1")));
        const QString ecfs = ConsultaValorTexto(Conexao, QStringLiteral("ECFS_QUANTIDADE"), QStringLiteral("VERSAO_BANCO"),
                                                QStringLiteral("ID"), QStringLiteral("1"));
        const std::optional<int> caixas = textoParaInteiro(ecfs);
        if (!caixas)
            throw Erro(QStringLiteral("VERSAO_BANCO.ECFS_QUANTIDADE (ID 1) não é um número inteiro: \"%1\"").arg(ecfs));
        NumeroCaixa = *caixas;
        gsAppPath = PastaDoExecutavel();
        Conexao.Open();
        // The dialect follows the connection this tick opened, and a connection to another
        // database (kind, server or file switched in the settings) needs its own company context.
        TDBExpress::defineConexaoAberta(Conexao, banco);
        if (destinoDaConexao() != m_destinoCarregado)
            EmpresaCarregada = false;
    } catch (const Erro& erro) {
        // A lookup that lost the server says so in Portuguese too, as an open that failed does.
        anotaFalhaDoTick(ErroTraduzido::emPortugues(erro.mensagem()));
        m_tickJaRodou = true;
        return false;
    }
    if (!m_ultimaFalhaTick.isEmpty() || !m_tickJaRodou)
        escreveLogPrograma(QStringLiteral("Conectado ao banco; pasta de troca: ") +
                           QDir::toNativeSeparators(resolveCaminhoWindows(RemoteAppPath)));
    m_ultimaFalhaTick.clear();
    m_tickJaRodou = true;
    return true;
}

QString TFDataModule::bancoConectado() const
{
    return TDBExpress::getBanco();
}

QString TFDataModule::destinoDaConexao() const
{
    return bancoConectado() + u'|' + Conexao.parametro(QStringLiteral("HostName")) + u'|' +
           Conexao.parametro(QStringLiteral("Port")) + u'|' + Conexao.parametro(QStringLiteral("Database"));
}

void TFDataModule::CopiaCargaParaPDVs()
{
    const QString origem = resolveCaminhoWindows(PastaDoExecutavel() + QStringLiteral("Script\\Carga.txt"));
    if (!QFileInfo(resolveCaminhoWindows(RemoteAppPath)).isDir())
        CanalAlertas::envia(QStringLiteral(" Configure corretamente o diretorio de exportação no Conexao.ini"));

    for (int caixa = 1; caixa <= NumeroCaixa; ++caixa) {
        const QString pastaCaixa = RemoteAppPath + QStringLiteral("Caixa") + QString::number(caixa);
        QDir().mkpath(resolveCaminhoWindows(pastaCaixa));
        const QString destino = resolveCaminhoWindows(pastaCaixa + QStringLiteral("\\Carga.txt"));
        QFile::remove(destino);
        QFile arquivo(origem);
        if (!arquivo.copy(destino)) {
            escreveLogPrograma(QStringLiteral("Carga não copiada para %1: %2")
                                   .arg(QDir::toNativeSeparators(destino), arquivo.errorString()));
            continue;
        }
        QCoreApplication::processEvents();
    }
}
