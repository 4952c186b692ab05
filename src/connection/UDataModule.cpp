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

void TFDataModule::acompanhaEmpresaDoIni()
{
    const QString codigo = ConexaoIni::codEmpresa();
    if (codigo == IdEmpresa)
        return;
    // A corrected CODEMPRESA serves the new company from this tick on: its context is loaded
    // anew before any pass, and the passes watch its folder.
    if (!IdEmpresa.isEmpty())
        escreveLogPrograma(QStringLiteral("Conexao.ini: a empresa servida (EMPRESA_UNICA/CODEMPRESA) passou de \"%1\" "
                                          "para \"%2\"")
                               .arg(IdEmpresa, codigo));
    IdEmpresa = codigo;
    EmpresaCarregada = false;
}

std::optional<QString> TFDataModule::motivoParaReabrir(const DriverInfo& linha, const QStringList& parametros) const
{
    if (!Conexao.Connected() || Conexao.perdida() || Conexao.InTransaction())
        return QString();
    if (Conexao.nomeBanco() != linha.databaseName || Conexao.Params() != parametros)
        return QStringLiteral("as configurações de conexão mudaram");
    if (Conexao.arquivoTrocado())
        return QStringLiteral("o arquivo do banco foi removido, renomeado ou substituído");
    return std::nullopt;
}

void TFDataModule::leVersaoBanco()
{
    RemoteAppPath = maiusculasAZ(ConsultaValorTexto(Conexao, QStringLiteral("REMOTEAPP"), QStringLiteral("VERSAO_BANCO"),
                                                    QStringLiteral("ID"), QStringLiteral("1")));
    m_ecfs = ConsultaValorTexto(Conexao, QStringLiteral("ECFS_QUANTIDADE"), QStringLiteral("VERSAO_BANCO"),
                                QStringLiteral("ID"), QStringLiteral("1"));
}

bool TFDataModule::ConectaBalcao()
{
    VigiaChamada vigia(Conexao.banco().driver());
    try {
        acompanhaEmpresaDoIni();
        // The settings and the parameter file are read at every tick; settings that name no
        // database close the connection.
        const auto [linha, parametros] = [this] {
            try {
                const QString sgbd = ConexaoIni::bdBalcao();
                const QString banco = Dialeto::doSgbd(sgbd);
                if (banco.isEmpty())
                    throw Erro(QStringLiteral("Conexao.ini não indica o banco (SGBD/BDBalcao = \"%1\")").arg(sgbd));
                return TDBExpress::leConfiguracao(banco);
            } catch (const Erro&) {
                Conexao.Close();
                throw;
            }
        }();
        const QString& banco = linha.databaseName;
        // While the settings are unchanged and the connection is sound, it is kept: the lookups
        // below prove it still answers, at a fraction of the cost of a new connection (an
        // embedded Firebird attachment reads the database's header and pages anew).
        const std::optional<QString> motivo = motivoParaReabrir(linha, parametros);
        if (motivo) {
            if (!motivo->isEmpty())
                escreveLogPrograma(QStringLiteral("Conexão com o banco refeita: ") + *motivo);
            Conexao.Close();
            Conexao.configuraDriver(linha);
            Conexao.defineParametros(parametros);
        }
        if (const QString ausente = Conexao.arquivoAusente(); !ausente.isEmpty()) {
            Conexao.Close();
            throw Erro(QStringLiteral("O arquivo do banco %1 não existe (removido ou renomeado)")
                           .arg(QDir::toNativeSeparators(ausente)));
        }
        try {
            leVersaoBanco();
        } catch (const Erro& erro) {
            if (motivo)
                throw;
            // The connection kept since the last tick no longer answers (the server restarted,
            // the session was ended, the database was taken offline): a new one is tried at
            // once, so that the tick says how the database is now. Should that fail too, the
            // tick's failure says why.
            Conexao.Close();
            leVersaoBanco();
            escreveLogPrograma(QStringLiteral("A conexão com o banco deixou de responder (%1): outra foi aberta")
                                   .arg(erro.mensagem()));
        }
        const std::optional<int> caixas = textoParaInteiro(m_ecfs);
        if (!caixas)
            throw Erro(QStringLiteral("VERSAO_BANCO.ECFS_QUANTIDADE (ID 1) não é um número inteiro: \"%1\"").arg(m_ecfs));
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
