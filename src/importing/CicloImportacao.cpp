#include "importing/CicloImportacao.h"

#include "connection/UDataModule.h"
#include "session/VigiaChamadas.h"
#include "importing/IndiceMarcas.h"
#include "importing/LivroEstoque.h"
#include "importing/ImportaController.h"
#include "importing/LogImportacaoController.h"
#include "session/LoteDeArquivos.h"
#include "platform/CaminhoWindows.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/NomeExibido.h"
#include "platform/PastaExecutavel.h"
#include "platform/TravaPasta.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kIntervaloMs = 5000;
constexpr qint64 kIntervaloCessaoMs = 20;
constexpr qint64 kSegundaPausaMs = 10000;        // after the second failure; doubling from there
constexpr qint64 kPausaMaximaMs = 5 * 60 * 1000;
constexpr qint64 kIntervaloAvisoMs = 60 * 60 * 1000;
constexpr qint64 kIdadeCopiaDias = 30;
qint64 idadeMinimaAtualMs = 2000;  // a file modified more recently may still be being written

/// Removes from `porChave` ("kind/name" keys) the files of `tipo` no longer among `nomes`; true
/// when any went.
template <typename Valor>
bool esqueceAusentes(QHash<QString, Valor>& porChave, const QString& tipo, const QStringList& nomes)
{
    bool esquecidos = false;
    for (auto it = porChave.begin(); it != porChave.end();) {
        if (it.key().section(u'/', 0, 0) == tipo && !nomes.contains(it.key().section(u'/', 1))) {
            it = porChave.erase(it);
            esquecidos = true;
        } else {
            ++it;
        }
    }
    return esquecidos;
}

/// The failures already written to the import log, beside the copies: the work folder is the one
/// place of the program's own that its service account may write. A hidden name, which no
/// exchange file can have (those are never taken).
const QString kArquivoFalhas = QStringLiteral(".FalhasRegistradas.json");

std::function<ResultadoCopia(const QString&, const QString&)> copiaReal()
{
    return [](const QString& remoto, const QString& local) { return copiaArquivoEstavel(remoto, local); };
}

/// Whether the exchange file still has the size and time stamp it had when it was looked at.
bool mesmoArquivo(const QFileInfo& antes, const QFileInfo& agora)
{
    return agora.exists() && agora.size() == antes.size() && agora.lastModified() == antes.lastModified();
}

/// The handler of a kind, by the exact kind text; "txt" reads a file without importing it.
HandlerArquivo handlerDoTipo(const QString& tipo)
{
    if (tipo == u"txt")
        return &TImportaController::ImportaDadosDoPDV;
    if (tipo == u"Ped")
        return &TImportaController::GravaCargaPedido;
    if (tipo == u"Trf")
        return &TImportaController::GravaCargaTransferencia;
    if (tipo == u"Can")
        return &TImportaController::GravaCargaPedidoCancelado;
    if (tipo == u"Pro")
        return &TImportaController::GravarCargaProdutos;
    if (tipo == u"Cli")
        return &TImportaController::GravarCargaPessoas;
    return {};
}

/// The regular, non-hidden files of `pasta` whose name ends in "." + kind, without regard to
/// case, sorted by name without regard to case. Links, folders, sockets and devices are never
/// listed: only a plain file can be imported. The folder is read entry by entry with the names'
/// own bytes, so that a name not valid in the system's encoding (which a decoded listing would
/// hide) is found: it goes to `indecifraveis` (when given), its bytes as they are.
QStringList listaArquivos(const QString& pasta, const QString& tipo, QList<QByteArray>* indecifraveis = nullptr)
{
    const QByteArray nativa = QFile::encodeName(pasta);
    DIR* dir = ::opendir(nativa.constData());
    if (!dir) {
        const int erro = errno;
        if (erro == ENOENT || erro == ENOTDIR)
            throw Erro(QStringLiteral("A pasta de troca %1 não existe").arg(nomeParaExibir(QDir::toNativeSeparators(pasta))));
        throw Erro(QStringLiteral("A pasta de troca %1 não pode ser lida: %2")
                       .arg(nomeParaExibir(QDir::toNativeSeparators(pasta)), QString::fromLocal8Bit(std::strerror(erro))));
    }
    const int fdPasta = ::dirfd(dir);
    const QByteArray sufixo = '.' + tipo.toLatin1().toLower();
    QStringList nomes;
    // Unsorted: the names of the kind are sorted below, the rest of the folder never is.
    for (errno = 0;; errno = 0) {
        const dirent* entrada = ::readdir(dir);
        if (!entrada)
            break;
        const QByteArray bruto(entrada->d_name);
        if (bruto.startsWith('.') || bruto.size() <= sufixo.size() || bruto.right(sufixo.size()).toLower() != sufixo)
            continue;
        bool comum = entrada->d_type == DT_REG;
        if (entrada->d_type == DT_UNKNOWN) {
            struct stat st {};
            comum = ::fstatat(fdPasta, entrada->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (!comum)
            continue;
        const QString nome = QFile::decodeName(bruto);
        if (QFile::encodeName(nome) != bruto) {
            if (indecifraveis)
                indecifraveis->append(bruto);
            continue;
        }
        nomes << nome;
    }
    const int erroLeitura = errno;
    ::closedir(dir);
    if (erroLeitura != 0)
        throw Erro(QStringLiteral("A pasta de troca %1 não pode ser listada: %2")
                       .arg(nomeParaExibir(QDir::toNativeSeparators(pasta)), QString::fromLocal8Bit(std::strerror(erroLeitura))));
    // By name without regard to case, then exactly. Names of letters, digits and signs of the
    // ASCII table (all the tills write) compare by a key made once per name.
    struct Nome {
        QString nome;
        QByteArray chave;  // lower-case ASCII; empty when the name has any other character
    };
    std::vector<Nome> ordem;
    ordem.reserve(static_cast<std::size_t>(nomes.size()));
    for (const QString& nome : nomes) {
        QByteArray chave;
        chave.reserve(nome.size());
        for (const QChar c : nome) {
            if (c.unicode() == 0 || c.unicode() > 0x7F) {
                chave.clear();
                break;
            }
            const char ascii = static_cast<char>(c.unicode());
            chave += ascii >= 'A' && ascii <= 'Z' ? static_cast<char>(ascii - 'A' + 'a') : ascii;
        }
        ordem.push_back({nome, chave});
    }
    std::sort(ordem.begin(), ordem.end(), [](const Nome& a, const Nome& b) {
        int c = 0;
        if (!a.chave.isEmpty() && !b.chave.isEmpty())
            c = a.chave.compare(b.chave);
        else
            c = a.nome.compare(b.nome, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.nome < b.nome;
    });
    for (qsizetype i = 0; i < nomes.size(); ++i)
        nomes[i] = ordem[static_cast<std::size_t>(i)].nome;
    return nomes;
}

}  // namespace

QStringList arquivosDaPassagem(const QString& pasta, const QString& tipo, QList<QByteArray>* indecifraveis)
{
    return listaArquivos(pasta, tipo, indecifraveis);
}

QString identidadeDaEntrega(const QString& tipo, const QString& nome, qint64 tamanho, const QDateTime& modificado,
                           const QString& conteudo)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QStringLiteral("%1|%2|%3|%4|").arg(tipo, nome).arg(tamanho).arg(modificado.toMSecsSinceEpoch()).toUtf8());
    QFile copia(conteudo);
    if (copia.open(QIODevice::ReadOnly))
        hash.addData(&copia);
    return QStringLiteral("ARQ:") + QString::fromLatin1(hash.result().toHex());
}

QString identidadeDaEntrega(const QString& tipo, const QString& remoto, const QString& local)
{
    const QFileInfo info(remoto);
    return identidadeDaEntrega(tipo, info.fileName(), info.size(), info.lastModified(), local);
}

namespace {

QString textoErrno(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

/// Closes a descriptor when it goes.
class Descritor {
public:
    explicit Descritor(int fd) : m_fd(fd) {}
    ~Descritor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool soZeros(const char* dados, qint64 tamanho)
{
    return tamanho > 0 && dados[0] == 0 && std::memcmp(dados, dados + 1, static_cast<size_t>(tamanho - 1)) == 0;
}

bool escreveTudo(int fd, const char* dados, qint64 tamanho)
{
    while (tamanho > 0) {
        const ssize_t escritos = ::write(fd, dados, static_cast<size_t>(tamanho));
        if (escritos < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        dados += escritos;
        tamanho -= escritos;
    }
    return true;
}

}  // namespace

ResultadoCopia copiaArquivoEstavel(const QString& remoto, const QString& local, const EscritaDaCopia& escreve)
{
    using Situacao = ResultadoCopia::Situacao;
    const QString nome = nomeParaExibir(QFileInfo(remoto).fileName());
    auto falhou = [&nome](const QString& motivo) {
        return ResultadoCopia(Situacao::Falhou, QStringLiteral("%1 não pôde ser copiado para a pasta de trabalho: %2").arg(nome, motivo));
    };
    // Never through a link, never waiting on a pipe that no one writes: what is opened must be
    // the plain file that was listed.
    const Descritor origem(::open(QFile::encodeName(remoto).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (origem.fd() < 0) {
        const int erro = errno;
        if (erro == ENOENT)
            return {Situacao::Mudando};  // taken away since the listing: nothing left to take
        if (erro == ELOOP)
            return falhou(QStringLiteral("é um link simbólico (nunca seguido)"));
        return falhou(textoErrno(erro));
    }
    struct stat antes {};
    if (::fstat(origem.fd(), &antes) != 0)
        return falhou(textoErrno(errno));
    if (!S_ISREG(antes.st_mode))
        return falhou(QStringLiteral("não é um arquivo comum"));

    // A link left in the work folder under this name would have the copy written through it,
    // outside the work folder: the copy replaces the link itself.
    if (QFileInfo(local).isSymLink() && !QFile::remove(local))
        return falhou(QStringLiteral("link na pasta de trabalho não removido: ") + nomeParaExibir(QDir::toNativeSeparators(local)));
    // Written under a fresh name beside it (created, never opened through a link) and put in
    // its place once whole, so the local copy is never half a file; a copy that fails takes its
    // temporary file with it. It is a working copy (the file stays in the exchange folder until
    // it is imported), so it is not forced to disk: that would cost a disk flush per file.
    QTemporaryFile destino(local + QStringLiteral(".XXXXXX"));
    if (!destino.open())
        return falhou(destino.errorString());
    const int fdDestino = static_cast<int>(destino.handle());
    std::vector<char> bloco(64 * 1024);
    qint64 copiados = 0;
    for (;;) {
        const ssize_t lidos = ::read(origem.fd(), bloco.data(), bloco.size());
        if (lidos < 0) {
            if (errno == EINTR)
                continue;
            return falhou(QStringLiteral("erro de leitura: ") + textoErrno(errno));
        }
        if (lidos == 0)
            break;
        // A block of zeros is skipped, not written: a sparse file (a till's file cut short and
        // filled out) keeps its holes in the copy instead of taking its whole size on disk.
        if (soZeros(bloco.data(), lidos)) {
            if (::lseek(fdDestino, lidos, SEEK_CUR) < 0)
                return falhou(QStringLiteral("erro de gravação na pasta de trabalho: ") + textoErrno(errno));
        } else if (!(escreve ? escreve(fdDestino, bloco.data(), lidos) : escreveTudo(fdDestino, bloco.data(), lidos))) {
            return falhou(QStringLiteral("erro de gravação na pasta de trabalho: ") + textoErrno(errno));
        }
        copiados += lidos;
    }
    // The length a trailing hole leaves unwritten.
    if (::ftruncate(fdDestino, copiados) != 0)
        return falhou(QStringLiteral("erro de gravação na pasta de trabalho: ") + textoErrno(errno));
    // A till still writing the file, or another file put under its name: take it at a later
    // pass, whole.
    struct stat depois {};
    struct stat caminhoDepois {};
    if (::fstat(origem.fd(), &depois) != 0 || ::lstat(QFile::encodeName(remoto).constData(), &caminhoDepois) != 0 ||
        depois.st_size != antes.st_size || depois.st_mtim.tv_sec != antes.st_mtim.tv_sec ||
        depois.st_mtim.tv_nsec != antes.st_mtim.tv_nsec || copiados != antes.st_size || caminhoDepois.st_ino != antes.st_ino ||
        caminhoDepois.st_dev != antes.st_dev)
        return {Situacao::Mudando};
    // The earlier copy of the same name makes way; should anything take its place meanwhile,
    // the rename refuses to replace it and the file waits for the next pass.
    QFile::remove(local);
    if (!destino.rename(local))
        return falhou(destino.errorString());
    destino.setAutoRemove(false);
    return {Situacao::Copiada};
}

CicloImportacao::CicloImportacao(TFDataModule& dataModule, ObservadorCiclo& observador, QObject* parent)
    : QObject(parent), m_dm(dataModule), m_observador(observador), m_copia(copiaReal()), m_reserva(dataModule.Conexao)
{
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    m_relogio = [relogio] { return relogio->elapsed(); };
    m_timeConexao.setInterval(kIntervaloMs);
    m_timeIntegracao.setInterval(kIntervaloMs);
    connect(&m_timeConexao, &QTimer::timeout, this, &CicloImportacao::timeConexaoTimer);
    connect(&m_timeIntegracao, &QTimer::timeout, this, &CicloImportacao::TimeIntegracaoTimer);
}

void CicloImportacao::inicia()
{
    m_timeConexao.start();
}

void CicloImportacao::conectaAgora()
{
    if (m_passando)
        return;
    timeConexaoTimer();
    // The interval starts again from here: the next tick is a full interval away.
    if (m_timeConexao.isActive())
        m_timeConexao.start();
}

const std::vector<CicloImportacao::TipoArquivo>& CicloImportacao::tiposDaPassagem()
{
    static const std::vector<TipoArquivo> tipos = {
        {QStringLiteral("Cli"), QStringLiteral("Aguarde.. Importando Clientes e Fornecedores."), handlerDoTipo(QStringLiteral("Cli"))},
        {QStringLiteral("Pro"), QStringLiteral("Aguarde.. Importando Produtos."), handlerDoTipo(QStringLiteral("Pro"))},
        {QStringLiteral("Trf"), QStringLiteral("Aguarde.. Importando Transferências."), handlerDoTipo(QStringLiteral("Trf"))},
        {QStringLiteral("Ped"), QStringLiteral("Aguarde.. Importando Pedidos."), handlerDoTipo(QStringLiteral("Ped"))},
        {QStringLiteral("Can"), QStringLiteral("Aguarde.. Importando Pedidos Cancelados."), handlerDoTipo(QStringLiteral("Can"))},
    };
    return tipos;
}

QString CicloImportacao::resolveNaPassagem(const QString& caminho) const
{
    if (!m_guardaCaminhos)
        return resolveCaminhoWindows(caminho);
    auto achado = m_caminhosDaPassagem.constFind(caminho);
    if (achado == m_caminhosDaPassagem.constEnd())
        achado = m_caminhosDaPassagem.insert(caminho, resolveCaminhoWindows(caminho));
    return *achado;
}

QString CicloImportacao::pastaDeTroca() const
{
    return resolveNaPassagem(m_dm.RemoteAppPath + QStringLiteral("EMPRESA") + QString::number(m_dm.Empresa.Id()) +
                                 QStringLiteral("\\"));
}

QString CicloImportacao::pastaDeTrabalho()
{
    return PastaDoExecutavel() + QStringLiteral("Script");
}

void CicloImportacao::defineRelogio(std::function<qint64()> relogio)
{
    m_relogio = std::move(relogio);
}

bool CicloImportacao::emPausa(const QString& chave, const QFileInfo& remoto)
{
    const auto falha = m_falhas.find(chave);
    if (falha == m_falhas.end())
        return false;
    if (falha->tamanho != remoto.size() || falha->modificado != remoto.lastModified()) {
        // Delivered again, or changed: tried at once, and whatever it does is news.
        falha->tamanho = remoto.size();
        falha->modificado = remoto.lastModified();
        falha->pausaMs = 0;
        falha->proximaMs = 0;
        falha->registros.clear();
        return false;
    }
    return m_relogio() < falha->proximaMs;
}

bool CicloImportacao::anotaFalha(const QString& chave, const QString& nome, qint64 tamanho, const QDateTime& modificado,
                                  const QStringList& registros, bool passageira)
{
    const qint64 agora = m_relogio();
    auto falha = m_falhas.find(chave);
    if (falha == m_falhas.end()) {
        FalhaArquivo nova;
        nova.tamanho = tamanho;
        nova.modificado = modificado;
        nova.tentativas = 1;
        nova.desde = QDateTime::currentDateTime();
        nova.pausaMs = 0;  // offered again at the next pass
        nova.proximaMs = agora;
        nova.ultimoAvisoMs = agora;
        nova.registros = registros;
        // The same failure of the same bytes, written before this program (re)started: the
        // import log already has it.
        const std::optional<FalhasGravadas::Falha> anterior =
            passageira ? std::nullopt : gravadas().retoma(chave, tamanho, modificado, registros);
        if (anterior) {
            nova.desde = anterior->desde.isValid() ? anterior->desde : nova.desde;
            nova.tentativas = anterior->tentativas + 1;
        }
        m_falhas.insert(chave, nova);
        if (!anterior)
            return true;
        m_notaPendente = QStringLiteral("%1: ainda falhando desde %2, %3 tentativas (a mesma falha, já registrada em "
                                        "LOG_IMPORTACAO antes do reinício, não é registrada de novo)")
                             .arg(nome, nova.desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                             .arg(nova.tentativas);
        return false;
    }
    ++falha->tentativas;
    // A file that failed because another session got in the way is tried at every pass: the
    // pass stops after it, and its followers (an order's cancellation) wait for it.
    const bool mudou = falha->registros.isEmpty() || passageira;
    falha->pausaMs = mudou ? 0 : falha->pausaMs == 0 ? kSegundaPausaMs : std::min(falha->pausaMs * 2, kPausaMaximaMs);
    falha->proximaMs = agora + falha->pausaMs;
    if (registros != falha->registros) {
        falha->registros = registros;
        falha->ultimoAvisoMs = agora;
        return true;
    }
    if (agora - falha->ultimoAvisoMs >= kIntervaloAvisoMs) {
        m_notaPendente = QStringLiteral("%1: ainda falhando desde %2, %3 tentativas")
                             .arg(nome, falha->desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                             .arg(falha->tentativas);
        falha->ultimoAvisoMs = agora;
    }
    return false;
}

void CicloImportacao::anotaSemaforo()
{
    if (m_dm.RemoteAppPath.isEmpty())
        return;
    const QString semaforo = resolveNaPassagem(m_dm.RemoteAppPath + QStringLiteral("Semaforo"));
    const QFileInfo info(semaforo);
    const bool presente = info.exists();
    const QDateTime desde = presente ? info.lastModified() : QDateTime();
    if (presente == m_semaforoPresente && desde == m_semaforoDesde)
        return;
    const bool mudou = presente != m_semaforoPresente;
    m_semaforoPresente = presente;
    m_semaforoDesde = desde;
    m_observador.semaforo(presente, desde);
    if (!mudou)
        return;
    escreveLogPrograma(presente ? QStringLiteral("Semáforo %1 presente: os caixas estão gravando, nenhum arquivo é "
                                                 "tomado até que ele saia")
                                     .arg(QDir::toNativeSeparators(semaforo))
                               : QStringLiteral("Semáforo %1 removido: as passagens tomam os arquivos de novo")
                                     .arg(QDir::toNativeSeparators(semaforo)));
}

bool CicloImportacao::conferePastaDeTroca()
{
    QString motivo;
    const QString troca = pastaDeTroca();
    if (m_dm.RemoteAppPath.isEmpty() || QDir::isRelativePath(troca)) {
        motivo = QStringLiteral("A pasta de troca (VERSAO_BANCO.REMOTEAPP) não é um caminho absoluto: \"%1\"")
                     .arg(nomeParaExibir(m_dm.RemoteAppPath));
    } else if (const QString raiz = resolveNaPassagem(m_dm.RemoteAppPath); !QFileInfo(raiz).isDir()) {
        motivo = QStringLiteral("A raiz da troca %1 (VERSAO_BANCO.REMOTEAPP) não existe ou não é uma pasta: o "
                                "compartilhamento não está montado?")
                     .arg(nomeParaExibir(QDir::toNativeSeparators(raiz)));
    } else if (!QFileInfo(troca).isDir()) {
        motivo = QStringLiteral("A pasta de troca %1 não existe").arg(nomeParaExibir(QDir::toNativeSeparators(troca)));
    }
    if (motivo == m_motivoPastaAusente)
        return motivo.isEmpty();
    // Said when it starts, when its reason changes and when it ends; not at every pass.
    if (motivo.isEmpty()) {
        escreveLogPrograma(QStringLiteral("A pasta de troca %1 existe de novo: as passagens continuam")
                               .arg(nomeParaExibir(QDir::toNativeSeparators(troca))));
    } else {
        escreveLogPrograma(motivo + QStringLiteral(": nenhum arquivo é tomado"));
        TLogImportacaoController::GravaLogImportacao(m_dm.Conexao, motivo);
    }
    m_motivoPastaAusente = motivo;
    m_observador.pastaDeTroca(motivo.isEmpty(), motivo);
    return motivo.isEmpty();
}

bool CicloImportacao::tomaPastaDeTroca()
{
    if (m_dm.RemoteAppPath.isEmpty())
        return true;  // the pickup itself reports the missing exchange root
    const QString pasta = pastaDeTroca();
    // Only a folder of this machine has a lock; a relative one names none (the pickup reports it).
    if (QDir::isRelativePath(pasta))
        return true;
    const TravaPasta::Resultado resultado = m_trava.toma(pasta);
    if (m_trava.aviso() != m_avisoDiretorioTravas) {
        if (!m_trava.aviso().isEmpty())
            escreveLogPrograma(QStringLiteral("Travas da pasta de troca: ") + m_trava.aviso());
        m_avisoDiretorioTravas = m_trava.aviso();
    }
    const QString nativa = nomeParaExibir(QDir::toNativeSeparators(pasta));
    if (resultado == TravaPasta::Resultado::Ocupada) {
        if (m_avisoTrava != nativa) {
            escreveLogPrograma(QStringLiteral("Outro importador desta máquina trabalha na pasta de troca %1: as passagens "
                                              "esperam até que ele a deixe")
                                   .arg(nativa));
            m_observador.pastaOcupada(true);
        }
        m_avisoTrava = nativa;
        return false;
    }
    if (resultado == TravaPasta::Resultado::SemTrava) {
        if (m_avisoTrava != m_trava.motivo())
            escreveLogPrograma(QStringLiteral("Sem trava da pasta de troca (%1): outro importador desta máquina não seria "
                                              "detectado")
                                   .arg(m_trava.motivo()));
        m_avisoTrava = m_trava.motivo();
        return true;
    }
    if (!m_avisoTrava.isEmpty()) {
        escreveLogPrograma(QStringLiteral("Pasta de troca %1 livre: as passagens continuam").arg(nativa));
        m_avisoTrava.clear();
        m_observador.pastaOcupada(false);
    }
    return true;
}

bool CicloImportacao::tomaLoja()
{
    ReservaLoja::Resultado resultado;
    try {
        resultado = m_reserva.toma(m_dm.Empresa.Id());
    } catch (const Erro& erro) {
        // Without the claim another machine could import the same files: no pass.
        if (m_falhaReserva != erro.mensagem())
            escreveLogPrograma(QStringLiteral("Não foi possível reservar a loja para a passagem (%1): nenhum arquivo é "
                                              "tomado até que a reserva funcione")
                                   .arg(erro.mensagem()));
        m_falhaReserva = erro.mensagem();
        return false;
    }
    m_falhaReserva.clear();
    if (resultado == ReservaLoja::Resultado::Ocupada) {
        if (!m_lojaOcupada) {
            m_lojaOcupada = true;
            m_observador.lojaOcupada(true);
            // Two importers left running take turns: said when it starts, then at most hourly.
            const qint64 agora = m_relogio();
            if (m_ultimoAvisoLojaMs < 0 || agora - m_ultimoAvisoLojaMs >= kIntervaloAvisoMs) {
                escreveLogPrograma(QStringLiteral("Outro integrador está importando para esta loja (%1): as passagens "
                                                  "esperam que ele termine")
                                       .arg(m_reserva.descricao()));
                m_ultimoAvisoLojaMs = agora;
                m_avisouLojaOcupada = true;
            }
        }
        return false;
    }
    if (m_lojaOcupada) {
        m_lojaOcupada = false;
        m_observador.lojaOcupada(false);
        if (m_avisouLojaOcupada)
            escreveLogPrograma(QStringLiteral("A loja está livre de novo (%1): as passagens continuam").arg(m_reserva.descricao()));
        m_avisouLojaOcupada = false;
    }
    return true;
}

void CicloImportacao::limpaMarcasOrfas()
{
    // Marks are removed with their files; one can only be left behind by an earlier run (or an
    // earlier version) or by a removal that failed, so the table is looked at only then, not at
    // every idle pass.
    if (m_marcasConferidas)
        return;
    QStringList marcas;
    try {
        marcas = TImportaController::MarcasDeArquivo(m_dm.Conexao);
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta das marcas de arquivo falhou: ") + erro.mensagem());
        return;
    }
    m_marcasConferidas = true;
    if (marcas.isEmpty())
        return;
    // A mark covers a file between its commit and its deletion: one whose file is no longer in
    // the exchange folder (or a mark of an earlier version, which kept them for ever) goes.
    QSet<QString> presentes;
    const QString troca = pastaDeTroca();
    if (!QDir(troca).exists())
        return;
    for (const TipoArquivo& tipo : tiposDaPassagem()) {
        for (const QString& nome : listaArquivos(troca, tipo.tipo)) {
            const QString caminho = QDir(troca).filePath(nome);
            presentes.insert(identidadeDaEntrega(tipo.tipo, caminho, caminho));
        }
    }
    for (const QString& marca : marcas) {
        if (!presentes.contains(marca))
            TImportaController::DesmarcaArquivoImportado(m_dm.Conexao, marca);
    }
}

void CicloImportacao::limpaPastaDeTrabalho()
{
    const QDate hoje = QDate::currentDate();
    if (m_ultimaLimpeza == hoje)
        return;
    m_ultimaLimpeza = hoje;
    const QDateTime limite = QDateTime::currentDateTime().addDays(-kIdadeCopiaDias);
    QSet<QString> falhando;
    for (auto it = m_falhas.cbegin(); it != m_falhas.cend(); ++it)
        falhando.insert(it.key().section(u'/', 1));
    int removidas = 0;
    QDirIterator copias(pastaDeTrabalho(), QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (copias.hasNext()) {
        const QFileInfo copia = copias.nextFileInfo();
        // The copy of a file that still fails stays while the file is in the exchange folder.
        if (copia.lastModified() >= limite || falhando.contains(copia.fileName()) || copia.fileName() == kArquivoFalhas)
            continue;
        if (QFile::remove(copia.filePath()))
            ++removidas;
    }
    if (removidas > 0)
        escreveLogPrograma(QStringLiteral("Pasta de trabalho %1: %2 cópias com mais de %3 dias removidas")
                               .arg(QDir::toNativeSeparators(pastaDeTrabalho()))
                               .arg(removidas)
                               .arg(kIdadeCopiaDias));
}

void CicloImportacao::defineCopia(std::function<ResultadoCopia(const QString&, const QString&)> copia)
{
    m_copia = copia ? std::move(copia) : copiaReal();
}

bool CicloImportacao::garanteContextoDaEmpresa()
{
    if (m_dm.EmpresaCarregada)
        return true;
    // The company could not be loaded at start-up (server down, no server kind set): load it
    // now that the connection answers; no file is imported for an unknown company.
    m_dm.CarregaConfiguracoesEmpresa();
    return m_dm.EmpresaCarregada;
}

void CicloImportacao::timeConexaoTimer()
{
    if (m_passando)
        return;
    m_conectado = m_dm.ConectaBalcao();
    m_observador.estadoConexao(m_conectado, m_dm.ultimaFalhaConexao());
    if (!m_conectado) {
        // A pass armed by an earlier tick must not run on the connection this tick lost.
        m_timeIntegracao.stop();
        return;
    }
    m_observador.textoConexao(QStringLiteral("Banco Conectado!!!"));
    m_posicao = 1;
    m_observador.progresso(m_minimo, m_maximo, m_posicao);
    // A company context loaded anew (another database reached) needs the program's tables there.
    if (!m_dm.EmpresaCarregada) {
        m_estruturasProntas = false;
        m_indiceConferido = false;
    }
    bool empresa = garanteContextoDaEmpresa();
    if (empresa)
        acompanhaEmpresaServida();
    QString motivo = m_dm.motivoEmpresa();
    if (empresa && !garanteEstruturas()) {
        empresa = false;
        motivo = m_falhaEstruturas;
    }
    m_observador.estadoEmpresa(empresa, motivo);
    if (empresa && !m_timeIntegracao.isActive())
        m_timeIntegracao.start();
    m_observador.textoConexao(QStringLiteral("Localizando Movimentos e Cadastros..."));
}

void CicloImportacao::acompanhaEmpresaServida()
{
    const int servida = m_dm.Empresa.Id();
    if (servida == m_empresaServida)
        return;
    // Another company is served now (CODEMPRESA corrected in the settings): the files failing
    // or waiting so far were those of the previous company's folder, which no pass watches any
    // more.
    if (m_empresaServida != 0 && (!m_falhas.isEmpty() || !m_recentes.isEmpty())) {
        m_falhas.clear();
        m_recentes.clear();
        m_observador.falhasAtuais(m_falhas);
    }
    m_empresaServida = servida;
}

void CicloImportacao::TimeIntegracaoTimer()
{
    if (m_passando)
        return;
    if (!podePassar()) {
        m_timeIntegracao.stop();
        return;
    }
    if (ExecutarImportacao()) {
        m_minimo = 0;
        m_maximo = 30;
        if (m_posicao >= 30)
            m_posicao = 1;
        avancaProgresso();
    }
    m_timeIntegracao.stop();
    if (!m_timeConexao.isActive())
        m_timeConexao.start();
}

void CicloImportacao::avancaProgresso()
{
    ++m_posicao;
    m_observador.progresso(m_minimo, m_maximo, m_posicao);
}

bool CicloImportacao::garanteEstruturas()
{
    if (m_estruturasProntas)
        return true;
    VigiaChamada vigia(m_dm.Conexao.banco().driver());
    try {
        // The program's own stock ledger, made at the first good connection to a database.
        livro::garanteTabela(m_dm.Conexao);
    } catch (const Erro& erro) {
        const QString motivo = QStringLiteral("O livro de estoque (tabela INTEGRACAO_ESTOQUE) não pôde ser verificado nem "
                                              "criado (%1): nenhum arquivo será importado")
                                   .arg(erro.mensagem());
        if (motivo != m_falhaEstruturas)
            escreveLogPrograma(motivo);
        m_falhaEstruturas = motivo;
        return false;
    }
    m_falhaEstruturas.clear();
    m_estruturasProntas = true;
    return true;
}

bool CicloImportacao::podePassar() const
{
    return m_conectado && m_dm.EmpresaCarregada && m_estruturasProntas && m_dm.Conexao.Connected() && !m_dm.Conexao.perdida();
}

bool CicloImportacao::ExecutarImportacao()
{
    m_passando = true;
    m_guardaCaminhos = true;
    m_caminhosDaPassagem.clear();
    m_observador.inicioPassagem();
    const auto termina = [this] {
        m_guardaCaminhos = false;
        m_caminhosDaPassagem.clear();
        m_passando = false;
        m_observador.fimPassagem();
        return true;
    };
    try {
        if (!conferePastaDeTroca() || !tomaPastaDeTroca())
            return termina();
        if (passagemOciosa()) {
            // Nothing to take: the store is not claimed. The claim writes to the database (under
            // Firebird a transaction written and undone, its pages written through to disk),
            // which an idle store would otherwise pay every five seconds for nothing to guard.
            limpaPastaDeTrabalho();
            return termina();
        }
        if (!tomaLoja())
            return termina();
        // The delivery marks are looked up by file: their table needs an index for that. Made
        // only while this program holds the store, so that it never waits on the lock of a
        // table another importer is writing its marks to (a DDL waits for every writer).
        if (!m_indiceConferido) {
            marcas::garanteIndice(m_dm.Conexao);
            m_indiceConferido = true;
        }
        anotaSemaforo();
        contaArquivosDaPassagem();
        m_observador.passagemVisivel(true);
        QString parouEm;
        for (const TipoArquivo& tipo : tiposDaPassagem()) {
            if (m_dm.Conexao.perdida())
                break;
            m_observador.textoStatus(tipo.status);
            if (!ImportaPDV(tipo.tipo)) {
                parouEm = tipo.tipo;
                break;
            }
        }
        // A file undone because another program got in the way is still in the folder: a later
        // kind may depend on it (a cancellation on its order), so the next pass starts again
        // from the first kind. Said when it starts happening, not at every pass (a lost
        // connection says so itself).
        if (!parouEm.isEmpty() && m_parouEm != parouEm && !m_dm.Conexao.perdida())
            escreveLogPrograma(QStringLiteral("Passagem interrompida depois de \"%1\": arquivos desfeitos por outro programa "
                                              "que usava as mesmas linhas ficam na pasta, e a próxima passagem recomeça pelo "
                                              "primeiro tipo")
                                   .arg(parouEm));
        m_parouEm = parouEm;
        gravaFalhas();
        const QString semaforo = resolveNaPassagem(m_dm.RemoteAppPath + QStringLiteral("Semaforo"));
        if (!m_dm.Conexao.perdida() && !m_dm.RemoteAppPath.isEmpty() && !QFileInfo::exists(semaforo)) {
            limpaMarcasOrfas();
            limpaPastaDeTrabalho();
        }
        m_observador.passagemVisivel(false);
    } catch (const std::exception& erro) {
        escreveLogPrograma(QStringLiteral("Passagem de importação interrompida: ") + QString::fromLocal8Bit(erro.what()));
    }
    // Held to the end: the files of the pass are deleted and their marks removed by now.
    m_reserva.libera();
    return termina();
}

bool CicloImportacao::passagemOciosa()
{
    // The first pass on a database claims it whatever the folder holds (the mark index and the
    // marks left behind are looked after under the claim), and a store another importer held at
    // the last claim is asked again until it is free.
    if (!m_indiceConferido || !m_marcasConferidas || m_lojaOcupada)
        return false;
    anotaSemaforo();
    bool vazia = true;
    for (const TipoArquivo& tipo : tiposDaPassagem()) {
        try {
            // Listed as a pass lists them (the failing files that left the folder are forgotten,
            // the counts shown); a file that arrives meanwhile waits for the next pass, which
            // claims the store before it takes it.
            const std::optional<QStringList> nomes = arquivosATomar(tipo.tipo);
            if (nomes && !nomes->isEmpty())
                vazia = false;
        } catch (const std::exception&) {
            return false;  // the pass itself reports a folder it cannot list
        }
    }
    return vazia;
}

void CicloImportacao::contaArquivosDaPassagem()
{
    m_previstos.clear();
    m_totalPassagem = 0;
    m_feitosPassagem = 0;
    // While the semaphore holds, the pass takes nothing and lists nothing.
    if (semaforoPresente())
        return;
    const QByteArray pasta = QFile::encodeName(pastaDeTroca());
    DIR* dir = ::opendir(pasta.constData());
    if (!dir)
        return;  // the kinds' own listings report it
    std::map<QByteArray, QString> porSufixo;
    for (const TipoArquivo& tipo : tiposDaPassagem())
        porSufixo['.' + tipo.tipo.toLatin1().toLower()] = tipo.tipo;
    // An estimate for the bar: each kind's own listing, which takes only plain files, corrects it.
    while (const dirent* entrada = ::readdir(dir)) {
        const QByteArray nome(entrada->d_name);
        const qsizetype ponto = nome.lastIndexOf('.');
        if (nome.startsWith('.') || ponto <= 0)
            continue;
        const auto tipo = porSufixo.find(nome.mid(ponto).toLower());
        if (tipo != porSufixo.end() && (entrada->d_type == DT_REG || entrada->d_type == DT_UNKNOWN)) {
            ++m_previstos[tipo->second];
            ++m_totalPassagem;
        }
    }
    ::closedir(dir);
}

void CicloImportacao::arquivoVisto()
{
    ++m_feitosPassagem;
    m_maximo = std::max(m_totalPassagem, m_feitosPassagem);
    m_posicao = m_feitosPassagem;
    m_observador.progresso(m_minimo, m_maximo, m_posicao);
    m_observador.andamentoPassagem(m_feitosPassagem, m_maximo);
}

void CicloImportacao::arquivosConfirmados(const std::vector<LoteDeArquivos::Arquivo>& arquivos)
{
    QStringList apagados;
    for (const LoteDeArquivos::Arquivo& arquivo : arquivos) {
        const QString& tipo = arquivo.tipo;
        if (!arquivo.nota.isEmpty())
            escreveLogPrograma(arquivo.nota);
        QString motivo;
        const Remocao remocao = apagaSeForOImportado(arquivo, motivo);
        if (remocao == Remocao::Falhou) {
            // Imported, and still in the exchange folder: a failing file with its reason until
            // it can be deleted (its mark keeps it from being imported twice).
            m_marcasConferidas = false;
            falhaForaDoHandler(nullptr, tipo, arquivo.nome, QFileInfo(arquivo.remoto), FalhaArquivo::Etapa::Remocao, motivo);
            continue;
        }
        const auto falha = m_falhas.constFind(arquivo.chave);
        if (falha != m_falhas.constEnd()) {
            escreveLogPrograma(QStringLiteral("%1 %2 após %3 tentativas falhas desde %4")
                                   .arg(nomeParaExibir(arquivo.nome),
                                        falha->etapa == FalhaArquivo::Etapa::Remocao ? QStringLiteral("apagado da pasta de troca")
                                                                                     : QStringLiteral("importado"))
                                   .arg(falha->tentativas)
                                   .arg(falha->desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
            m_falhas.remove(arquivo.chave);
        }
        if (remocao == Remocao::Mudou) {
            // The version imported was committed; the new one is a delivery of its own, counted
            // when it is imported and deleted in turn.
            m_marcasConferidas = false;  // its mark stays until the file is gone
            continue;
        }
        apagados << arquivo.identidade;
        m_observador.arquivoTratado(tipo, arquivo.nome, true, true);
    }
    m_observador.falhasAtuais(m_falhas);
    // A mark covers its file only until the file is gone: removed right away, so that the same
    // bytes delivered again after this (a till re-sending) import as a new delivery.
    if (!apagados.isEmpty() && !m_dm.Conexao.perdida() && !TImportaController::DesmarcaArquivosImportados(m_dm.Conexao, apagados))
        m_marcasConferidas = false;
}

CicloImportacao::Remocao CicloImportacao::apagaSeForOImportado(const LoteDeArquivos::Arquivo& arquivo, QString& motivo)
{
    const QFileInfo agora(arquivo.remoto);
    if (!agora.exists() && !agora.isSymLink())
        return Remocao::Apagado;  // gone by other hands: nothing left to delete
    const QString& tipo = arquivo.tipo;
    // A till that wrote the file again after it was copied: its new bytes were never imported.
    // The file stays and the next pass takes it as a new delivery.
    if (agora.isSymLink() || !agora.isFile() || agora.size() != arquivo.tamanho ||
        agora.lastModified() != arquivo.modificado ||
        identidadeDaEntrega(tipo, arquivo.nome, agora.size(), agora.lastModified(), arquivo.remoto) != arquivo.identidade) {
        escreveLogPrograma(QStringLiteral("%1 mudou depois de copiado: a versão importada foi confirmada e a nova fica na "
                                          "pasta de troca para a próxima passagem")
                               .arg(nomeParaExibir(arquivo.nome)));
        return Remocao::Mudou;
    }
    if (::unlink(QFile::encodeName(arquivo.remoto).constData()) != 0) {
        const int erro = errno;
        if (erro == ENOENT)
            return Remocao::Apagado;
        motivo = QStringLiteral("Arquivo importado mas não apagado da pasta de troca: %1 (%2)")
                     .arg(nomeParaExibir(QDir::toNativeSeparators(arquivo.remoto)), QString::fromLocal8Bit(std::strerror(erro)));
        return Remocao::Falhou;
    }
    return Remocao::Apagado;
}

bool CicloImportacao::assentado(const QString& chave, const QFileInfo& remoto)
{
    // A file written less than this long ago may still be growing: it waits for the next pass.
    // A time stamp from a clock ahead of this machine's (a share, a till) would hold the file
    // back for as long as the clocks differ, so a file seen unchanged for as long counts too.
    const qint64 idade = remoto.lastModified().msecsTo(QDateTime::currentDateTime());
    if (idadeMinimaAtualMs <= 0 || idade >= idadeMinimaAtualMs) {
        m_recentes.remove(chave);
        return true;
    }
    const qint64 agora = m_relogio();
    auto visto = m_recentes.find(chave);
    if (visto == m_recentes.end() || visto->tamanho != remoto.size() || visto->modificado != remoto.lastModified()) {
        m_recentes.insert(chave, {remoto.size(), remoto.lastModified(), agora});
        return false;
    }
    if (agora - visto->desdeMs < idadeMinimaAtualMs)
        return false;
    m_recentes.erase(visto);
    return true;
}

void CicloImportacao::defineIdadeMinimaMs(qint64 idadeMs)
{
    idadeMinimaAtualMs = std::max<qint64>(0, idadeMs);
}

bool CicloImportacao::ImportaPDV(const QString& TipoArquivo)
{
    const bool jaPassando = m_passando;
    m_passando = true;
    bool continua = true;
    QString copiaLocal;  // the file being taken, named in the import log should the pickup break
    try {
        const std::optional<QStringList> nomes = arquivosATomar(TipoArquivo);
        if (nomes)
            continua = tomaArquivos(TipoArquivo, *nomes, copiaLocal);
    } catch (const std::exception& erro) {
        escreveLogPrograma(QStringLiteral("Coleta de arquivos \"%1\" interrompida: %2")
                               .arg(TipoArquivo, QString::fromLocal8Bit(erro.what())));
        TLogImportacaoController::GravaLogImportacao(m_dm.Conexao, nomeParaExibir(copiaLocal));
    }
    m_passando = jaPassando;
    return continua;
}

std::optional<QStringList> CicloImportacao::arquivosATomar(const QString& tipo)
{
    QDir().mkpath(pastaDeTrabalho());
    const QString troca = pastaDeTroca();
    if (m_dm.RemoteAppPath.isEmpty() || QDir::isRelativePath(troca))
        throw Erro(QStringLiteral("A pasta de troca (VERSAO_BANCO.REMOTEAPP) não é um caminho absoluto: \"%1\"")
                       .arg(m_dm.RemoteAppPath));
    // While the tills hold the semaphore no file is taken: a folder of thousands of files is not
    // even listed then (the pickup still stops where the semaphore falls on it).
    if (semaforoPresente())
        return std::nullopt;
    QList<QByteArray> indecifraveis;
    const QStringList nomes = listaArquivos(troca, tipo, &indecifraveis);
    // A name the system's encoding cannot read could never be opened by its decoded name: it is
    // never taken, and shown as a failing file (by its bytes) for as long as it is there.
    QStringList presentes = nomes;
    bool mudou = false;
    for (const QByteArray& bruto : indecifraveis) {
        const QString exibido = bytesParaExibir(bruto);
        presentes << exibido;
        const QString chave = tipo + u'/' + exibido;
        if (m_falhas.contains(chave))
            continue;
        FalhaArquivo falha;
        falha.tentativas = 1;
        falha.desde = QDateTime::currentDateTime();
        falha.etapa = FalhaArquivo::Etapa::Nome;
        falha.motivo = QStringLiteral("nome inválido na codificação do sistema: nunca é importado; renomeie o arquivo");
        m_falhas.insert(chave, falha);
        escreveLogPrograma(QStringLiteral("Arquivo %1 na pasta de troca %2 com nome inválido na codificação do sistema: ele "
                                          "nunca é importado; renomeie-o (só letras, dígitos e sinais comuns)")
                               .arg(exibido, nomeParaExibir(QDir::toNativeSeparators(troca))));
        mudou = true;
    }
    // A failing or young file that left the folder is forgotten.
    esqueceAusentes(gravadas().anteriores(), tipo, presentes);
    if (esqueceAusentes(m_falhas, tipo, presentes) || mudou)
        m_observador.falhasAtuais(m_falhas);
    esqueceAusentes(m_recentes, tipo, nomes);
    m_observador.arquivosNaPasta(tipo, static_cast<int>(nomes.size()));
    // The kind as it is now replaces its count at the pass's start; a kind taken outside a pass
    // is a pass of its own.
    if (!m_guardaCaminhos) {
        m_previstos.clear();
        m_totalPassagem = 0;
        m_feitosPassagem = 0;
    }
    int& previstos = m_previstos[tipo];
    m_totalPassagem += static_cast<int>(nomes.size()) - previstos;
    previstos = static_cast<int>(nomes.size());
    return nomes;
}

bool CicloImportacao::semaforoPresente() const
{
    return QFileInfo::exists(resolveNaPassagem(m_dm.RemoteAppPath + QStringLiteral("Semaforo")));
}

bool CicloImportacao::tomaArquivos(const QString& tipo, const QStringList& nomes, QString& copiaLocal)
{
    bool continua = true;
    const QString troca = pastaDeTroca();
    const QString trabalho = pastaDeTrabalho();
    const bool temHandler = static_cast<bool>(handlerDoTipo(tipo));
    // Imported files leave the exchange folder once their batch is committed, never before.
    LoteDeArquivos lote(
        m_dm.Conexao, [this](const std::vector<LoteDeArquivos::Arquivo>& arquivos) { arquivosConfirmados(arquivos); },
        [this](const QStringList& marcas) { TImportaController::MarcaArquivosImportados(m_dm.Conexao, marcas); });
    QElapsedTimer cessao;
    cessao.start();
    for (const QString& nome : nomes) {
        // The listed name is used as it stands: never split, never resolved.
        copiaLocal = trabalho + u'/' + nome;
        std::optional<LoteDeArquivos::Arquivo> entrega;
        if (temHandler)
            entrega = copiaEntrega(lote, tipo, nome, QDir(troca).filePath(nome), copiaLocal);
        if (entrega) {
            if (importaArquivo(lote, std::move(*entrega)) == ResultadoArquivo::FalhouPorConcorrencia)
                continua = false;
            if (m_dm.Conexao.perdida()) {
                // Every file after it would fail the same way: the next tick reconnects.
                escreveLogPrograma(QStringLiteral("Conexão com o banco perdida durante a importação: a passagem "
                                                  "para aqui e a conexão é refeita no próximo ciclo"));
                m_conectado = false;
                break;
            }
        }
        arquivoVisto();
        // The window gets a turn every few tens of milliseconds (an imported file already gave it
        // one as it was read): ten thousand files held back by the semaphore must not cost ten
        // thousand turns of the event loop.
        if (cessao.elapsed() >= kIntervaloCessaoMs) {
            QCoreApplication::processEvents();
            cessao.restart();
        }
    }
    lote.fecha();
    if (lote.desfezArquivos())
        continua = false;
    return continua;
}

std::optional<LoteDeArquivos::Arquivo> CicloImportacao::copiaEntrega(LoteDeArquivos& lote, const QString& tipo,
                                                                      const QString& nome, const QString& remoto,
                                                                      const QString& copiaLocal)
{
    const QString chave = tipo + u'/' + nome;
    // What the file is now, before it is copied: the copy must be these bytes, and only a file
    // that still has them is deleted once they are committed.
    const QFileInfo antes(remoto);
    if (semaforoPresente() || (!antes.exists() && !antes.isSymLink()) || emPausa(chave, antes) || !assentado(chave, antes))
        return std::nullopt;
    const ResultadoCopia copia = m_copia(remoto, copiaLocal);
    if (copia.situacao == ResultadoCopia::Situacao::Falhou) {
        falhaForaDoHandler(&lote, tipo, nome, antes, FalhaArquivo::Etapa::Copia, copia.motivo);
        return std::nullopt;
    }
    if (!copia || !mesmoArquivo(antes, QFileInfo(remoto)))
        return std::nullopt;
    LoteDeArquivos::Arquivo entrega;
    entrega.tipo = tipo;
    entrega.nome = nome;
    entrega.chave = chave;
    entrega.remoto = remoto;
    entrega.copia = copiaLocal;
    entrega.tamanho = antes.size();
    entrega.modificado = antes.lastModified();
    entrega.identidade = identidadeDaEntrega(tipo, nome, antes.size(), antes.lastModified(), copiaLocal);
    return entrega;
}

void CicloImportacao::falhaForaDoHandler(LoteDeArquivos* lote, const QString& tipo, const QString& nome,
                                         const QFileInfo& remoto, FalhaArquivo::Etapa etapa, const QString& motivo)
{
    const QString chave = tipo + u'/' + nome;
    const bool noticia = anotaFalha(chave, nomeParaExibir(nome), remoto.size(), remoto.lastModified(), {motivo});
    FalhaArquivo& falha = m_falhas[chave];
    falha.motivo = motivo;
    falha.etapa = etapa;
    if (noticia) {
        escreveLogPrograma(motivo);
        // A file that could not even be copied has its row in the import log, as a file that
        // failed; written outside the batch, whose fate it must not share. A file not deleted
        // is imported: the store's office has nothing to do about it.
        if (etapa == FalhaArquivo::Etapa::Copia) {
            if (lote)
                lote->fecha();
            TLogImportacaoController::GravaLogImportacao(m_dm.Conexao, motivo);
        }
    }
    escreveNotaPendente();
    if (etapa == FalhaArquivo::Etapa::Copia)
        m_observador.arquivoTratado(tipo, nome, false, noticia);
    m_observador.falhasAtuais(m_falhas);
}

void CicloImportacao::escreveNotaPendente()
{
    if (m_notaPendente.isEmpty())
        return;
    escreveLogPrograma(m_notaPendente);
    m_notaPendente.clear();
}

FalhasGravadas& CicloImportacao::gravadas()
{
    const QString pasta = pastaDeTroca();
    if (!m_gravadas || m_gravadas->pasta() != pasta)
        m_gravadas.emplace(pastaDeTrabalho() + u'/' + kArquivoFalhas, pasta);
    return *m_gravadas;
}

void CicloImportacao::gravaFalhas()
{
    // Only the failures that wrote import-log rows: a file not deleted or with an invalid name
    // writes none.
    QHash<QString, FalhasGravadas::Falha> atuais;
    for (auto it = m_falhas.cbegin(); it != m_falhas.cend(); ++it) {
        const FalhaArquivo& falha = it.value();
        if (falha.registros.isEmpty() ||
            (falha.etapa != FalhaArquivo::Etapa::Importacao && falha.etapa != FalhaArquivo::Etapa::Copia))
            continue;
        atuais.insert(it.key(), {falha.tamanho, falha.modificado, falha.desde, falha.tentativas,
                                 FalhasGravadas::resumo(falha.registros)});
    }
    gravadas().grava(atuais);
}

ContextoEmpresa CicloImportacao::contextoDaEmpresa() const
{
    return ContextoEmpresa::de(m_dm.Empresa.Id(), m_dm.Parametros.Diversos());
}

bool CicloImportacao::jaImportado(const LoteDeArquivos& lote, const QString& identidade)
{
    if (!lote.aberto()) {
        m_marcasDoLote.reset();
        return TImportaController::ArquivoJaImportado(m_dm.Conexao, identidade);
    }
    if (!m_marcasDoLote || m_marcasDoLote->geracao != lote.geracao()) {
        m_marcasDoLote.reset();
        try {
            const QStringList marcas = TImportaController::MarcasDeArquivo(m_dm.Conexao);
            m_marcasDoLote = MarcasDoLote{lote.geracao(), QSet<QString>(marcas.begin(), marcas.end())};
        } catch (const Erro& erro) {
            escreveLogPrograma(QStringLiteral("Consulta das marcas de arquivo falhou: ") + erro.mensagem());
            return TImportaController::ArquivoJaImportado(m_dm.Conexao, identidade);
        }
    }
    return m_marcasDoLote->marcas.contains(identidade);
}

CicloImportacao::Tentativa CicloImportacao::tentaImportar(LoteDeArquivos& lote, const LoteDeArquivos::Arquivo& entrega)
{
    Tentativa tentativa;
    tentativa.arquivo = std::make_unique<ContextoArquivo>(m_dm.Conexao, contextoDaEmpresa(), entrega.copia, entrega.identidade);
    tentativa.linhasDoPrograma = std::make_unique<RetencaoLogPrograma>();
    const quint64 concorrenciasAntes = m_dm.Conexao.falhasDeConcorrencia();
    if (jaImportado(lote, entrega.identidade)) {
        // Imported and committed, but the program stopped before deleting it (or could not
        // delete it: said once, as its failure).
        const auto falha = m_falhas.constFind(entrega.chave);
        if (falha == m_falhas.constEnd() || falha->etapa != FalhaArquivo::Etapa::Remocao)
            escreveLogPrograma(QStringLiteral("Arquivo já importado, apenas apagado: ") + nomeParaExibir(entrega.nome));
        tentativa.resultado.importado = true;
        return tentativa;
    }
    m_observador.arquivoEmCurso(entrega.tipo, entrega.nome);
    // The log text runs on from file to file: a file that cannot even be opened logs the line the
    // previous one left.
    tentativa.arquivo->TextoLog = m_textoLog;
    tentativa.resultado = handlerDoTipo(entrega.tipo)(*tentativa.arquivo);
    m_textoLog = tentativa.arquivo->TextoLog;
    m_observador.registrosLidos(entrega.tipo, tentativa.resultado.registrosLidos);
    // Another session got in the way (a lock, a deadlock, a row it inserted meanwhile): the file
    // is not at fault, whatever its records were told.
    tentativa.concorrencia =
        !tentativa.resultado.importado && m_dm.Conexao.falhasDeConcorrencia() != concorrenciasAntes;
    return tentativa;
}

CicloImportacao::ResultadoArquivo CicloImportacao::importaArquivo(LoteDeArquivos& lote, LoteDeArquivos::Arquivo entrega)
{
    lote.antesDoArquivo();
    // Everything the file costs the database, its import-log rows included, is one watched
    // span: no call of it may wait for ever on a silent server.
    VigiaChamada vigia(m_dm.Conexao.banco().driver());
    // What the file writes to both logs waits for its outcome: the same failure of the same file
    // is written once, not at every pass.
    Tentativa tentativa = tentaImportar(lote, entrega);
    if (!tentativa.resultado.importado && lote.temArquivos()) {
        // Failed beside other files: the batch (its snapshot, the locks it held since it began)
        // may be the cause, so the files before it are committed and it is tried once more on
        // its own. The first attempt's lines of both logs are dropped with it.
        const QString falhaNoLote = tentativa.resultado.motivo;
        tentativa = {};
        lote.fecha();
        lote.antesDoArquivo();
        tentativa = tentaImportar(lote, entrega);
        if (tentativa.resultado.importado)
            entrega.nota = QStringLiteral("%1 falhou junto com outros arquivos (%2) e foi importado sozinho")
                               .arg(nomeParaExibir(entrega.nome), falhaNoLote);
    }
    bool noticia = true;
    if (!tentativa.resultado.importado) {
        const QStringList registros = tentativa.arquivo->textosDoLog() + tentativa.linhasDoPrograma->linhas();
        noticia = anotaFalha(entrega.chave, nomeParaExibir(entrega.nome), entrega.tamanho, entrega.modificado, registros,
                             tentativa.concorrencia);
        FalhaArquivo& falha = m_falhas[entrega.chave];
        falha.motivo = tentativa.resultado.motivo.isEmpty() ? QStringLiteral("não importado") : tentativa.resultado.motivo;
        falha.etapa = FalhaArquivo::Etapa::Importacao;
        // The failure's rows must outlive whatever becomes of the batch (it holds no imported
        // file now): written outside it.
        lote.fecha();
    }
    const bool importado = tentativa.resultado.importado;
    const bool concorrencia = tentativa.concorrencia;
    if (noticia)
        tentativa.linhasDoPrograma->libera();
    // An imported file's rows go into its batch: undone with it, written again when the file is.
    tentativa.arquivo->liberaLog(noticia);
    tentativa = {};
    escreveNotaPendente();
    if (importado) {
        // Said once the file's batch is committed: until then it may still be undone.
        lote.acrescenta(std::move(entrega));
        return ResultadoArquivo::Importado;
    }
    m_observador.arquivoTratado(entrega.tipo, entrega.nome, false, noticia);
    m_observador.falhasAtuais(m_falhas);
    return concorrencia ? ResultadoArquivo::FalhouPorConcorrencia : ResultadoArquivo::Falhou;
}
