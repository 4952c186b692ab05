#include "importing/VerificacaoInstalacao.h"

#include "connection/ConexaoIni.h"
#include "connection/RegrasConfigConexao.h"
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/ImportaController.h"
#include "platform/CaminhoWindows.h"
#include "platform/Erro.h"
#include "platform/ErroTraduzido.h"
#include "platform/NomeExibido.h"
#include "platform/PastaExecutavel.h"
#include "platform/ProcessosComArquivo.h"
#include "platform/TravaPasta.h"
#include "session/Dialeto.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <exception>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int kParadosNoRelatorio = 10;

/// Records the outcome of the connection tick and of the company context it checks.
class ObservadorVerificacao : public ObservadorCiclo {
public:
    void estadoConexao(bool conectado, const QString& motivo) override
    {
        this->conectado = conectado;
        motivoConexao = motivo;
    }
    void estadoEmpresa(bool carregada, const QString& motivo) override
    {
        empresaCarregada = carregada;
        motivoEmpresa = motivo;
    }
    bool conectado = false;
    QString motivoConexao;
    bool empresaCarregada = false;
    QString motivoEmpresa;
};

QString nomeDoUsuario(uid_t usuario)
{
    const passwd* conta = ::getpwuid(usuario);
    return conta ? QString::fromLocal8Bit(conta->pw_name) : QString::number(usuario);
}

QString nativo(const QString& caminho)
{
    return QDir::toNativeSeparators(caminho);
}

/// "2 h 05 min", "7 min", "40 s".
QString duracao(qint64 segundos)
{
    if (segundos >= 3600)
        return QStringLiteral("%1 h %2 min").arg(segundos / 3600).arg((segundos % 3600) / 60, 2, 10, QLatin1Char('0'));
    if (segundos >= 60)
        return QStringLiteral("%1 min").arg(segundos / 60);
    return QStringLiteral("%1 s").arg(segundos);
}

QString quando(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

class Verificacao {
public:
    explicit Verificacao(qint64 idadeParado) : m_idadeParado(idadeParado) {}

    VerificacaoInstalacao::Resultado executa()
    {
        try {
            verifica();
        } catch (const std::exception& erro) {
            falha(QStringLiteral("Erro inesperado na verificação: %1").arg(QString::fromLocal8Bit(erro.what())));
        }
        if (!m_resultado.motivo.isEmpty()) {
            m_resultado.veredito = VerificacaoInstalacao::Veredito::Falha;
            linha(QStringLiteral("FALHA: ") + m_resultado.motivo);
            return m_resultado;
        }
        m_resultado.importaria = true;
        // Files that wait for a person are no "OK", though the others are imported.
        if (!m_resultado.parados.isEmpty()) {
            m_resultado.veredito = VerificacaoInstalacao::Veredito::Atencao;
            linha(QStringLiteral("ATENÇÃO: o programa importaria, mas %1 (veja acima; o motivo de uma falha está em "
                                 "LOG_IMPORTACAO e no log do programa)")
                      .arg(m_resultado.parados.size() == 1
                               ? QStringLiteral("1 arquivo está parado")
                               : QStringLiteral("%1 arquivos estão parados").arg(m_resultado.parados.size())));
            return m_resultado;
        }
        m_resultado.veredito = VerificacaoInstalacao::Veredito::Ok;
        if (m_resultado.bancoNoProgramaEmExecucao)
            linha(QStringLiteral("OK: o programa em execução tem o banco aberto com esta configuração; empresa, pasta de "
                                 "troca e arquivos estão na janela, na bandeja ou no log dele"));
        else if (m_resultado.outroImportador)
            linha(QStringLiteral("OK: a configuração está certa; quem importa agora é o outro importador desta máquina"));
        else
            linha(QStringLiteral("OK: o programa importaria os arquivos desta pasta"));
        return m_resultado;
    }

private:
    void linha(const QString& texto) { m_resultado.relatorio << texto; }

    /// The first reason found is the verdict, in one line (a driver's text may span several);
    /// later checks still report what they see.
    void falha(QString motivo)
    {
        if (!m_resultado.motivo.isEmpty())
            return;
        motivo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        motivo.replace(u'\n', u' ').replace(u'\r', u' ');
        m_resultado.motivo = motivo.trimmed();
    }

    void verifica()
    {
        linha(QStringLiteral("Pasta do programa: %1").arg(nativo(PastaDoExecutavel())));
        if (!configuracao() || !conexao())
            return;
        if (!pastaDeTroca())
            return;
        semaforo();
        outroImportador();
        arquivos();
        pastaDeTrabalho();
    }

    bool configuracao()
    {
        const QString ini = ConexaoIni::caminhoArquivo();
        if (!QFileInfo(ini).isFile()) {
            falha(QStringLiteral("Conexao.ini não encontrado: %1").arg(nativo(ini)));
            return false;
        }
        // Rights decide half of what follows: a check run as another account (root) proves
        // little about the account that runs the program.
        const QFileInfo dono(ini);
        if (dono.ownerId() != ::geteuid())
            linha(QStringLiteral("Aviso: verificado como %1, mas Conexao.ini é de %2: verifique como a conta que executa o "
                                 "programa (sudo -u %2 quibral --check)")
                      .arg(nomeDoUsuario(::geteuid()), dono.owner().isEmpty() ? QString::number(dono.ownerId()) : dono.owner()));
        const QString sgbd = ConexaoIni::bdBalcao();
        linha(QStringLiteral("Conexao.ini: SGBD/BDBalcao = %1, EMPRESA_UNICA/CODEMPRESA = %2")
                  .arg(sgbd.isEmpty() ? QStringLiteral("(vazio)") : sgbd, ConexaoIni::codEmpresa()));
        const QString parametros = RegrasConfigConexao::arquivoParametros(sgbd);
        if (parametros.isEmpty()) {
            falha(QStringLiteral("Conexao.ini (%1) não indica o banco: SGBD/BDBalcao = \"%2\" (use MYSQL ou FIREBIRD)")
                      .arg(nativo(ini), sgbd));
            return false;
        }
        if (!QFileInfo(parametros).isReadable()) {
            falha(QStringLiteral("O arquivo de parâmetros %1 não existe ou não pode ser lido").arg(nativo(parametros)));
            return false;
        }
        linha(QStringLiteral("Parâmetros: %1").arg(nativo(parametros)));
        for (const QString& exposto : RegrasConfigConexao::arquivosExpostos())
            linha(QStringLiteral("Aviso: %1 guarda a senha do banco e outros usuários podem lê-lo (chmod 600)")
                      .arg(nativo(exposto)));
        return true;
    }

    bool conexao()
    {
        // Start-up as the program does it (without the setup dialog: nobody is there)...
        m_dm.DataModuleCreate();
        linha(QStringLiteral("Banco: %1").arg(destino()));
        if (m_dm.SemConexaoNaPartida || !m_dm.Conexao.Connected()) {
            if (ErroTraduzido(m_dm.ultimaFalhaConexao()).tipo() == ErroTraduzido::Tipo::ArquivoEmUso)
                bancoEmUso();
            else
                falha(QStringLiteral("Sem conexão com o banco: %1").arg(m_dm.ultimaFalhaConexao()));
            return false;
        }
        // ...then its first connection tick, which also loads the company context when start-up
        // could not, and arms the pass only when both are sound.
        m_ciclo.timeConexaoTimer();
        if (!m_observador.conectado) {
            falha(QStringLiteral("Sem conexão com o banco: %1").arg(m_observador.motivoConexao));
            return false;
        }
        linha(QStringLiteral("Conexão: aberta (dialeto %1)").arg(m_dm.Conexao.dialeto().nome()));
        if (!m_observador.empresaCarregada || !m_ciclo.TimeIntegracao().isActive()) {
            const QString motivo = m_observador.motivoEmpresa.isEmpty() ? m_dm.motivoEmpresa() : m_observador.motivoEmpresa;
            falha(QStringLiteral("Empresa não carregada: %1")
                      .arg(motivo.isEmpty() ? QStringLiteral("o contexto da empresa não foi carregado") : motivo));
            return false;
        }
        m_ciclo.TimeIntegracao().stop();
        linha(QStringLiteral("Empresa: %1 - %2").arg(m_dm.Empresa.Id()).arg(m_dm.Empresa.RazaoSocial()));
        return true;
    }

    /// The embedded engine refused the file because another process holds it: the program
    /// running now (it reached the database with these settings, which is what was to be
    /// checked), or some other program (then this program could not open it either).
    void bancoEmUso()
    {
        const QString arquivo = m_dm.Conexao.parametro(QStringLiteral("Database"));
        const ProcessosComArquivo donos = ProcessosComArquivo::de(arquivo);
        QStringList programa;
        QStringList outros;
        for (const ProcessosComArquivo::Processo& p : donos.processos) {
            const QString texto = QStringLiteral("processo %1, %2")
                                      .arg(p.pid)
                                      .arg(p.executavel.isEmpty() ? QStringLiteral("programa desconhecido") : p.executavel);
            // The program is the file "quibral" wherever it was installed.
            if (QFileInfo(p.executavel).fileName() == u"quibral")
                programa << texto;
            else
                outros << texto;
        }
        if (!programa.isEmpty() && outros.isEmpty()) {
            m_resultado.bancoNoProgramaEmExecucao = true;
            linha(QStringLiteral("Banco: em uso pelo programa em execução (%1); o Firebird embarcado deixa um só processo "
                                 "abrir o arquivo, então esta verificação não o abre")
                      .arg(programa.join(QStringLiteral("; "))));
            linha(QStringLiteral("Empresa, pasta de troca, semáforo e arquivos: não verificados daqui (dependem do banco)"));
            pastaDeTrabalho();
            return;
        }
        if (!outros.isEmpty()) {
            falha(QStringLiteral("O banco %1 está aberto por outro programa (%2): o Firebird embarcado deixa um só processo "
                                 "abri-lo, e o programa não o abriria; feche-o ou use o servidor Firebird "
                                 "(servidor:caminho em Database)")
                      .arg(nativo(arquivo), outros.join(QStringLiteral("; "))));
            return;
        }
        falha(QStringLiteral("O banco %1 está aberto por outro processo que esta conta não vê%2: verifique como a conta "
                             "que executa o programa (sudo -u <conta> quibral --check) ou como root")
                  .arg(nativo(arquivo), donos.completo ? QString() : QStringLiteral(" (de outra conta)")));
    }

    /// Where the parameter file leads, without the account's password.
    QString destino() const
    {
        const TSQLConnection& conexao = m_dm.Conexao;
        const QString banco = conexao.parametro(QStringLiteral("Database"));
        const QString usuario = conexao.parametro(QStringLiteral("User_Name"));
        // The kind checked by `configuracao`: a dialect of the driver table.
        const Dialeto& dialeto = Dialeto::doBanco(Dialeto::doSgbd(ConexaoIni::bdBalcao()));
        if (!dialeto.servidorNoDatabase()) {
            const QString porta = conexao.parametro(QStringLiteral("Port"));
            return QStringLiteral("%1, servidor %2%3, banco %4, usuário %5")
                .arg(dialeto.nome(), conexao.parametro(QStringLiteral("HostName")),
                     porta.isEmpty() ? QString() : u':' + porta, banco, usuario);
        }
        return QStringLiteral("%1, %2 (%3), usuário %4")
            .arg(dialeto.nome(), banco,
                 QDir::isAbsolutePath(banco) ? QStringLiteral("motor embarcado") : QStringLiteral("pelo servidor"), usuario);
    }

    bool pastaDeTroca()
    {
        if (m_dm.RemoteAppPath.isEmpty()) {
            falha(QStringLiteral("VERSAO_BANCO.REMOTEAPP (ID 1) está vazio: a pasta de troca não é conhecida"));
            return false;
        }
        m_pasta = m_ciclo.pastaDeTroca();
        linha(QStringLiteral("Pasta de troca: %1 (REMOTEAPP %2, empresa %3)")
                  .arg(nativo(m_pasta), m_dm.RemoteAppPath)
                  .arg(m_dm.Empresa.Id()));
        if (QDir::isRelativePath(m_pasta)) {
            falha(QStringLiteral("A pasta de troca não é um caminho absoluto: \"%1\" (VERSAO_BANCO.REMOTEAPP)")
                      .arg(m_dm.RemoteAppPath));
            return false;
        }
        const QFileInfo info(m_pasta);
        if (!info.isDir()) {
            const QString raiz = resolveCaminhoWindows(m_dm.RemoteAppPath);
            if (!QFileInfo(raiz).isDir())
                falha(QStringLiteral("A raiz da troca %1 (VERSAO_BANCO.REMOTEAPP) não existe: o compartilhamento não está "
                                     "montado?")
                          .arg(nomeParaExibir(nativo(raiz))));
            else
                falha(QStringLiteral("A pasta de troca %1 não existe").arg(nomeParaExibir(nativo(m_pasta))));
            return false;
        }
        if (!info.isReadable() || !info.isExecutable()) {
            falha(QStringLiteral("Sem permissão para ler a pasta de troca %1").arg(nativo(m_pasta)));
            return false;
        }
        // An imported file is deleted from the folder: without that right it would be imported
        // and stay (the delivery mark keeps it from being imported twice, not from piling up).
        if (!info.isWritable())
            falha(QStringLiteral("Sem permissão para apagar arquivos da pasta de troca %1").arg(nativo(m_pasta)));
        return true;
    }

    void semaforo()
    {
        const QString caminho = resolveCaminhoWindows(m_dm.RemoteAppPath + QStringLiteral("Semaforo"));
        const QFileInfo info(caminho);
        if (!info.exists() && !info.isSymLink()) {
            linha(QStringLiteral("Semáforo: ausente"));
            return;
        }
        m_resultado.semaforo = true;
        const qint64 idade = info.lastModified().secsTo(QDateTime::currentDateTime());
        linha(QStringLiteral("Semáforo: presente (%1, desde %2, há %3)")
                  .arg(nativo(caminho), quando(info.lastModified()), duracao(std::max<qint64>(idade, 0))));
        falha(QStringLiteral("Semáforo %1 presente há %2: nenhum arquivo é tomado enquanto ele existir (os caixas "
                             "estão gravando, ou ele ficou para trás)")
                  .arg(nativo(caminho), duracao(std::max<qint64>(idade, 0))));
    }

    void outroImportador()
    {
        TravaPasta trava;
        switch (trava.toma(m_pasta)) {
        case TravaPasta::Resultado::Tomada:
            break;  // released at once: the check takes no file
        case TravaPasta::Resultado::Ocupada:
            m_resultado.outroImportador = true;
            linha(QStringLiteral("Outro importador desta máquina (o serviço ou uma sessão) trabalha nesta pasta agora"));
            break;
        case TravaPasta::Resultado::SemTrava:
            linha(QStringLiteral("Aviso: sem trava da pasta de troca (%1): dois importadores não se veriam").arg(trava.motivo()));
            break;
        }
    }

    void arquivos()
    {
        QStringList contagem;
        int total = 0;
        struct Esperando {
            QString tipo;
            QString nome;
        };
        std::vector<Esperando> todos;
        QList<QByteArray> indecifraveis;
        for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
            const QStringList nomes = arquivosDaPassagem(m_pasta, tipo.tipo, &indecifraveis);
            m_resultado.esperando.insert(tipo.tipo, static_cast<int>(nomes.size()));
            contagem << QStringLiteral("%1 %2").arg(tipo.tipo).arg(nomes.size());
            total += static_cast<int>(nomes.size());
            for (const QString& nome : nomes)
                todos.push_back({tipo.tipo, nome});
        }
        linha(QStringLiteral("Arquivos esperando: %1 (total %2)").arg(contagem.join(QStringLiteral(", "))).arg(total));
        if (!indecifraveis.isEmpty())
            linha(QStringLiteral("Arquivos com nome inválido na codificação do sistema (nunca importados): %1")
                      .arg(indecifraveis.size()));

        // Delivery marks: a file imported and committed whose deletion did not happen.
        QSet<QString> marcas;
        try {
            const QStringList lidas = TImportaController::MarcasDeArquivo(m_dm.Conexao);
            marcas = QSet<QString>(lidas.begin(), lidas.end());
        } catch (const Erro& erro) {
            linha(QStringLiteral("Aviso: marcas de entrega não consultadas: %1").arg(erro.mensagem()));
        }
        const QDateTime agora = QDateTime::currentDateTime();
        for (const Esperando& arquivo : todos) {
            const QString caminho = QDir(m_pasta).filePath(arquivo.nome);
            const QFileInfo info(caminho);
            QString porque;
            if (!info.isReadable())
                porque = QStringLiteral("sem permissão de leitura: nunca é tomado");
            else if (!marcas.isEmpty() && marcas.contains(identidadeDaEntrega(arquivo.tipo, caminho, caminho)))
                porque = QStringLiteral("já importado, falta apagá-lo da pasta de troca");
            else if (const qint64 idade = info.lastModified().secsTo(agora); idade >= m_idadeParado)
                porque = QStringLiteral("esperando há %1 (desde %2)").arg(duracao(idade), quando(info.lastModified()));
            if (!porque.isEmpty())
                m_resultado.parados << nomeParaExibir(arquivo.nome) + QStringLiteral(": ") + porque;
        }
        for (const QByteArray& bruto : indecifraveis)
            m_resultado.parados << bytesParaExibir(bruto) +
                                       QStringLiteral(": nome inválido na codificação do sistema: nunca é importado (renomeie-o)");
        if (m_resultado.parados.isEmpty()) {
            linha(QStringLiteral("Arquivos parados: nenhum"));
            return;
        }
        linha(QStringLiteral("Arquivos parados: %1 (o motivo de uma falha está em LOG_IMPORTACAO e no log do programa)")
                  .arg(m_resultado.parados.size()));
        for (qsizetype i = 0; i < m_resultado.parados.size() && i < kParadosNoRelatorio; ++i)
            linha(QStringLiteral("  ") + m_resultado.parados[i]);
        if (m_resultado.parados.size() > kParadosNoRelatorio)
            linha(QStringLiteral("  ... e mais %1").arg(m_resultado.parados.size() - kParadosNoRelatorio));
    }

    void pastaDeTrabalho()
    {
        const QString trabalho = CicloImportacao::pastaDeTrabalho();
        const QFileInfo info(trabalho);
        // The pickup makes it when missing: then its parent must take it.
        const bool gravavel = info.exists() ? info.isDir() && info.isWritable()
                                            : QFileInfo(QFileInfo(trabalho).absolutePath()).isWritable();
        if (!gravavel) {
            falha(QStringLiteral("Sem permissão para gravar na pasta de trabalho %1").arg(nativo(trabalho)));
            return;
        }
        linha(QStringLiteral("Pasta de trabalho: %1").arg(nativo(trabalho)));
    }

    qint64 m_idadeParado;
    VerificacaoInstalacao::Resultado m_resultado;
    TFDataModule m_dm;
    ObservadorVerificacao m_observador;
    CicloImportacao m_ciclo{m_dm, m_observador};
    QString m_pasta;
};

}  // namespace

VerificacaoInstalacao::Resultado VerificacaoInstalacao::executa(qint64 idadeParadoSegundos)
{
    return Verificacao(idadeParadoSegundos).executa();
}
