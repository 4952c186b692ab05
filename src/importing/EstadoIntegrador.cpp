#include "importing/EstadoIntegrador.h"

#include "connection/UDataModule.h"
#include "platform/MotivoCurto.h"
#include "platform/NomeExibido.h"

#include <algorithm>

namespace {

const QString kFormatoHora = QStringLiteral("HH:mm:ss");

/// Today's times need no date; older ones do.
QString quando(const QDateTime& momento, const QDateTime& agora)
{
    if (momento.date() == agora.date())
        return momento.toString(kFormatoHora);
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

/// The kinds of a pass in pass order ("Cli", "Pro", "Trf", "Ped", "Can"), any other after them.
QStringList tiposEmOrdem(const std::map<QString, EstadoIntegrador::Contagem>& porTipo)
{
    QStringList tipos;
    for (const CicloImportacao::TipoArquivo& tipo : CicloImportacao::tiposDaPassagem()) {
        if (porTipo.count(tipo.tipo))
            tipos << tipo.tipo;
    }
    for (const auto& par : porTipo) {
        if (!tipos.contains(par.first))
            tipos << par.first;
    }
    return tipos;
}

QString plural(int n, const QString& um, const QString& varios)
{
    return QString::number(n) + u' ' + (n == 1 ? um : varios);
}

}  // namespace

EstadoIntegrador::EstadoIntegrador(const TFDataModule* dataModule, QObject* parent)
    : QObject(parent), m_dm(dataModule), m_relogio([] { return QDateTime::currentDateTime(); })
{
    m_inicio = agora();
}

void EstadoIntegrador::defineRelogio(std::function<QDateTime()> relogio)
{
    m_relogio = std::move(relogio);
    m_inicio = agora();
}

void EstadoIntegrador::partida(bool conectado, const QString& motivo)
{
    if (conectado) {
        estadoConexao(true, {});
        estadoEmpresa(m_dm && m_dm->EmpresaCarregada, m_dm ? m_dm->motivoEmpresa() : QString());
    } else {
        estadoConexao(false, motivo);
    }
}

void EstadoIntegrador::estadoConexao(bool conectado, const QString& motivo)
{
    const Conexao nova = conectado ? Conexao::Conectada : Conexao::Falhando;
    const QString curto = conectado ? QString() : motivoCurto(motivo);
    const QString completo = conectado ? QString() : motivo.simplified();
    if (nova == m_conexao && curto == m_motivoConexao && completo == m_motivoConexaoCompleto)
        return;
    // "Since" is when the state began: a new reason of the same outage keeps the time.
    if (nova != m_conexao)
        m_conexaoDesde = agora();
    m_conexao = nova;
    m_motivoConexao = curto;
    m_motivoConexaoCompleto = completo;
    Q_EMIT mudou();
}

void EstadoIntegrador::estadoEmpresa(bool carregada, const QString& motivo)
{
    const QString curto = carregada ? QString() : motivoCurto(motivo);
    if (carregada == m_empresaCarregada && curto == m_motivoEmpresa)
        return;
    m_empresaCarregada = carregada;
    m_motivoEmpresa = curto;
    Q_EMIT mudou();
}

QString EstadoIntegrador::empresa() const
{
    if (!m_dm || !m_empresaCarregada)
        return {};
    return QStringLiteral("%1 - %2").arg(m_dm->Empresa.Id()).arg(m_dm->Empresa.RazaoSocial());
}

void EstadoIntegrador::inicioPassagem()
{
    m_emCurso = true;
    m_atual = Passagem{};
    m_atual.inicio = agora();
    m_feitos = 0;
    m_total = 0;
    Q_EMIT mudou();
}

void EstadoIntegrador::fimPassagem()
{
    m_emCurso = false;
    m_arquivoEmCurso.clear();
    m_atual.fim = agora();
    m_ultima = m_atual;
    // The counts of the last pass that imported stay in sight until another one imports: a
    // busy pass is not wiped off by the idle pass ten seconds later.
    if (std::any_of(m_ultima.porTipo.cbegin(), m_ultima.porTipo.cend(), [](const auto& par) { return par.second.importados > 0; }))
        m_ultimaImportacao = m_ultima;
    const double segundos = static_cast<double>(std::max<qint64>(0, m_ultima.duracaoMs())) / 1000.0;
    const auto limite = std::find_if(kLimitesDuracao.cbegin(), kLimitesDuracao.cend(),
                                     [segundos](double l) { return segundos <= l; });
    if (limite == kLimitesDuracao.cend())
        ++m_duracoes.acima;
    else
        ++m_duracoes.porLimite[static_cast<std::size_t>(limite - kLimitesDuracao.cbegin())];
    ++m_duracoes.quantidade;
    m_duracoes.somaSegundos += segundos;
    Q_EMIT mudou();
}

void EstadoIntegrador::arquivoEmCurso(const QString& /*tipo*/, const QString& nome)
{
    m_arquivoEmCurso = nomeParaExibir(nome);
}

void EstadoIntegrador::arquivoTratado(const QString& tipo, const QString& /*nome*/, bool importado, bool /*noticia*/)
{
    Contagem& contagem = m_atual.porTipo[tipo];
    Totais& totais = m_totais[tipo];
    if (importado) {
        ++contagem.importados;
        ++totais.importados;
        // It left the exchange folder.
        auto aguardando = m_aguardando.find(tipo);
        if (aguardando != m_aguardando.end() && aguardando->second > 0)
            --aguardando->second;
    } else {
        ++contagem.falhos;
        ++totais.falhos;
    }
    m_arquivoEmCurso.clear();
    Q_EMIT mudou();
}

void EstadoIntegrador::falhasAtuais(const QHash<QString, FalhaArquivo>& falhas)
{
    QList<Falha> lista;
    lista.reserve(falhas.size());
    for (auto it = falhas.cbegin(); it != falhas.cend(); ++it) {
        Falha falha;
        falha.tipo = it.key().section(u'/', 0, 0);
        // A name not valid in the system's encoding is keyed by its escaped bytes already.
        falha.nome = nomeParaExibir(it.key().section(u'/', 1));
        falha.motivo = motivoCurto(it->motivo.isEmpty() ? QStringLiteral("não importado") : it->motivo);
        falha.desde = it->desde;
        falha.tentativas = it->tentativas;
        falha.etapa = it->etapa;
        lista << falha;
    }
    std::sort(lista.begin(), lista.end(), [](const Falha& a, const Falha& b) {
        return a.desde != b.desde ? a.desde < b.desde : a.nome < b.nome;
    });
    bool igual = lista.size() == m_falhas.size();
    for (qsizetype i = 0; igual && i < lista.size(); ++i) {
        const Falha& a = lista[i];
        const Falha& b = m_falhas[i];
        igual = a.tipo == b.tipo && a.nome == b.nome && a.motivo == b.motivo && a.desde == b.desde &&
                a.tentativas == b.tentativas && a.etapa == b.etapa;
    }
    if (igual)
        return;
    m_falhas = lista;
    Q_EMIT mudou();
}

void EstadoIntegrador::semaforo(bool presente, const QDateTime& desde)
{
    // Its age counts from its time stamp: after a restart an old semaphore is old at once.
    QDateTime inicio;
    if (presente)
        inicio = desde.isValid() ? desde : (semaforoPresente() ? m_semaforoDesde : agora());
    if (presente == semaforoPresente() && inicio == m_semaforoDesde)
        return;
    m_semaforoDesde = inicio;
    Q_EMIT mudou();
}

bool EstadoIntegrador::semaforoEsquecido() const
{
    return semaforoPresente() && m_semaforoDesde.secsTo(agora()) > kSemaforoEsquecidoS;
}

void EstadoIntegrador::pastaOcupada(bool ocupada)
{
    if (ocupada == pastaEmUso())
        return;
    m_pastaOcupadaDesde = ocupada ? agora() : QDateTime();
    Q_EMIT mudou();
}

void EstadoIntegrador::pastaDeTroca(bool presente, const QString& motivo)
{
    const QString curto = presente ? QString() : motivoCurto(motivo);
    if (presente == !pastaAusente() && curto == m_motivoPastaAusente)
        return;
    // "Since" is when it went missing: another reason of the same absence keeps the time.
    if (presente)
        m_pastaAusenteDesde = QDateTime();
    else if (!pastaAusente())
        m_pastaAusenteDesde = agora();
    m_motivoPastaAusente = curto;
    Q_EMIT mudou();
}

int EstadoIntegrador::falhasNaEtapa(FalhaArquivo::Etapa etapa) const
{
    return static_cast<int>(std::count_if(m_falhas.cbegin(), m_falhas.cend(), [etapa](const Falha& f) { return f.etapa == etapa; }));
}

void EstadoIntegrador::lojaOcupada(bool ocupada)
{
    if (ocupada == lojaEmUso())
        return;
    m_lojaOcupadaDesde = ocupada ? agora() : QDateTime();
    Q_EMIT mudou();
}

void EstadoIntegrador::arquivosNaPasta(const QString& tipo, int quantidade)
{
    auto [posicao, novo] = m_aguardando.try_emplace(tipo, quantidade);
    if (!novo && posicao->second == quantidade)
        return;
    posicao->second = quantidade;
    Q_EMIT mudou();
}

void EstadoIntegrador::registrosLidos(const QString& tipo, qint64 quantidade)
{
    m_totais[tipo].registros += quantidade;
}

void EstadoIntegrador::andamentoPassagem(int feitos, int total)
{
    if (feitos == m_feitos && total == m_total)
        return;
    m_feitos = feitos;
    m_total = total;
    Q_EMIT mudou();
}

void EstadoIntegrador::alerta(const QString& texto)
{
    Alerta novo;
    novo.hora = agora();
    novo.arquivo = m_arquivoEmCurso;
    novo.curto = motivoCurto(texto);
    novo.completo = texto;
    m_alertas.prepend(novo);
    ++m_totalAlertas;
    while (m_alertas.size() > kAlertas)
        m_alertas.removeLast();
    Q_EMIT mudou();
}

EstadoIntegrador::Aspecto EstadoIntegrador::aspecto() const
{
    return situacao().aspecto;
}

EstadoIntegrador::Situacao EstadoIntegrador::situacao() const
{
    const QString tentaDeNovo = QStringLiteral("o programa tenta de novo a cada 5 segundos.");
    switch (m_conexao) {
    case Conexao::Desconhecida:
        return {Aspecto::Normal, QStringLiteral("Conectando ao banco..."), {}, {}};
    case Conexao::Falhando: {
        // A settings file that names no database is mended there; anything else is the server or
        // the way to it.
        const QString acao = m_motivoConexao.startsWith(QStringLiteral("Conexao.ini"))
                                 ? QStringLiteral("Indique o banco em Conexao.ini (seção SGBD, BDBalcao=MYSQL ou "
                                                  "FIREBIRD) e os dados da conexão no arquivo de parâmetros do banco.")
                                 : QStringLiteral("Verifique se o servidor do banco está ligado e se esta máquina o "
                                                  "alcança (rede, endereço, usuário e senha do arquivo de parâmetros); ") +
                                       tentaDeNovo;
        // Since when is on the panel's connection line: the state line keeps its room for the reason.
        return {Aspecto::Falhando, QStringLiteral("Sem conexão com o banco: ") + m_motivoConexao, acao,
                m_motivoConexaoCompleto.simplified() == m_motivoConexao ? QString() : m_motivoConexaoCompleto};
    }
    case Conexao::Conectada:
        break;
    }
    if (!m_empresaCarregada) {
        if (m_motivoEmpresa.isEmpty())
            return {Aspecto::Normal, QStringLiteral("Banco conectado: carregando a empresa..."), {}, {}};
        // The served company comes from "Conexao.ini": a code that names none is mended there;
        // any other reason (a query that failed, the program's tables) is the database's.
        const QString acao = m_motivoEmpresa.contains(QStringLiteral("CODEMPRESA"))
                                 ? QStringLiteral("Corrija CODEMPRESA na seção EMPRESA_UNICA do Conexao.ini: deve ser o "
                                                  "código de uma empresa da tabela EMPRESA. Nada é importado até lá.")
                                 : QStringLiteral("Nada é importado até que o banco responda; ") + tentaDeNovo;
        return {Aspecto::Falhando, m_motivoEmpresa, acao, {}};
    }
    if (pastaAusente())
        return {Aspecto::Falhando, textoPausa(),
                QStringLiteral("Verifique se o compartilhamento da pasta de troca está montado nesta máquina e se "
                               "VERSAO_BANCO.REMOTEAPP aponta para ele; a importação volta sozinha."),
                {}};
    if (semaforoEsquecido())
        return {Aspecto::Falhando, textoPausa(),
                QStringLiteral("Se nenhum caixa está gravando, apague o arquivo Semaforo da raiz da pasta de troca: a "
                               "importação volta sozinha."),
                {}};
    if (!m_falhas.isEmpty()) {
        // The oldest failure speaks for all: its reason first, so that a long name cannot hide it.
        const Falha& falha = m_falhas.first();
        const QString texto = QStringLiteral("%1: %2 (%3)")
                                  .arg(plural(static_cast<int>(m_falhas.size()), QStringLiteral("arquivo falhando"),
                                              QStringLiteral("arquivos falhando")),
                                       falha.motivo, falha.nome);
        QString acao;
        switch (falha.etapa) {
        case FalhaArquivo::Etapa::Importacao:
            acao = QStringLiteral("Corrija o arquivo (ou o cadastro que ele cita) e deixe-o na pasta de troca: ele é "
                                  "tentado de novo sozinho. A linha recusada está em LOG_IMPORTACAO.");
            break;
        case FalhaArquivo::Etapa::Copia:
            acao = QStringLiteral("Verifique o espaço em disco e as permissões da pasta de trabalho Script e do arquivo "
                                  "na pasta de troca.");
            break;
        case FalhaArquivo::Etapa::Remocao:
            acao = QStringLiteral("Dê permissão de apagar na pasta de troca: o arquivo já foi importado, só falta "
                                  "apagá-lo.");
            break;
        case FalhaArquivo::Etapa::Nome:
            acao = QStringLiteral("Renomeie o arquivo na pasta de troca usando só letras, dígitos e sinais comuns.");
            break;
        }
        return {Aspecto::Falhando, texto, acao, {}};
    }
    if (semaforoPresente())
        return {Aspecto::Pausado,
                QStringLiteral("Importação em pausa: Semaforo presente desde %1").arg(quando(m_semaforoDesde, agora())),
                QStringLiteral("Os caixas estão gravando arquivos. Se a pausa durar, apague o arquivo Semaforo da raiz "
                               "da pasta de troca."),
                {}};
    if (pastaEmUso())
        return {Aspecto::Pausado, textoPausa(),
                QStringLiteral("Deixe um só integrador por pasta de troca nesta máquina: feche o outro programa ou "
                               "serviço."),
                {}};
    if (lojaEmUso())
        return {Aspecto::Pausado, textoPausa(),
                QStringLiteral("Se a pausa durar, deixe um só integrador por loja: feche o da outra máquina."), {}};
    if (m_emCurso)
        return {Aspecto::Normal,
                m_total > 0 ? QStringLiteral("Importando: %1 de %2 arquivos").arg(m_feitos).arg(m_total)
                            : QStringLiteral("Procurando arquivos na pasta de troca..."),
                {}, {}};
    return {Aspecto::Normal, QStringLiteral("Integração em dia: nenhum arquivo falhando"), {}, {}};
}

EstadoIntegrador::Aspecto EstadoIntegrador::marca(Parte parte) const
{
    switch (parte) {
    case Parte::Banco:
        if (m_conexao == Conexao::Falhando)
            return Aspecto::Falhando;
        // Another integrator holds the store in its database.
        return lojaEmUso() ? Aspecto::Pausado : Aspecto::Normal;
    case Parte::Loja:
        if (!pausasValem())
            return Aspecto::Normal;
        if ((m_conexao == Conexao::Conectada && !m_empresaCarregada && !m_motivoEmpresa.isEmpty()) || pastaAusente())
            return Aspecto::Falhando;
        return pastaEmUso() ? Aspecto::Pausado : Aspecto::Normal;
    case Parte::Caixas:
        if (!m_falhas.isEmpty() || (pausasValem() && semaforoEsquecido()))
            return Aspecto::Falhando;
        return pausasValem() && semaforoPresente() ? Aspecto::Pausado : Aspecto::Normal;
    }
    return Aspecto::Normal;
}

QString EstadoIntegrador::textoConexao() const
{
    switch (m_conexao) {
    case Conexao::Desconhecida:
        return QStringLiteral("Conectando ao banco...");
    case Conexao::Conectada:
        return QStringLiteral("Banco conectado desde %1").arg(quando(m_conexaoDesde, agora()));
    case Conexao::Falhando:
        break;
    }
    return QStringLiteral("Sem conexão com o banco desde %1: %2").arg(quando(m_conexaoDesde, agora()), m_motivoConexao);
}

QString EstadoIntegrador::textoEmpresa() const
{
    if (m_empresaCarregada)
        return QStringLiteral("Empresa ") + empresa();
    if (!m_motivoEmpresa.isEmpty())
        return m_motivoEmpresa;
    return QStringLiteral("Empresa ainda não carregada");
}

namespace {

/// "importados Cli 2, Ped 1" and "falharam Ped 1" of a pass (each empty when none).
std::pair<QString, QString> contagensDa(const EstadoIntegrador::Passagem& passagem)
{
    QStringList importados;
    QStringList falhos;
    for (const QString& tipo : tiposEmOrdem(passagem.porTipo)) {
        const EstadoIntegrador::Contagem& contagem = passagem.porTipo.at(tipo);
        if (contagem.importados > 0)
            importados << QStringLiteral("%1 %2").arg(tipo).arg(contagem.importados);
        if (contagem.falhos > 0)
            falhos << QStringLiteral("%1 %2").arg(tipo).arg(contagem.falhos);
    }
    return {importados.isEmpty() ? QString() : QStringLiteral("importados ") + importados.join(QStringLiteral(", ")),
            falhos.isEmpty() ? QString() : QStringLiteral("falharam ") + falhos.join(QStringLiteral(", "))};
}

}  // namespace

QString EstadoIntegrador::textoPassagem() const
{
    if (m_emCurso) {
        const QString texto = QStringLiteral("Passagem em curso desde %1").arg(quando(m_atual.inicio, agora()));
        return m_total > 0 ? texto + QStringLiteral(": %1 de %2 arquivos").arg(m_feitos).arg(m_total) : texto;
    }
    if (!m_ultima.fim.isValid())
        return QStringLiteral("Nenhuma passagem ainda");
    const auto [importados, falhos] = contagensDa(m_ultima);
    QString texto = QStringLiteral("Última passagem %1 (%2 s): ")
                        .arg(quando(m_ultima.fim, agora()))
                        .arg(QString::number(static_cast<double>(m_ultima.duracaoMs()) / 1000.0, 'f', 1).replace(u'.', u','));
    if (importados.isEmpty() && falhos.isEmpty())
        texto += QStringLiteral("nenhum arquivo");
    else
        texto += importados + (importados.isEmpty() || falhos.isEmpty() ? QString() : QStringLiteral("; ")) + falhos;
    // A pass that imported nothing leaves the last one that did in sight.
    if (importados.isEmpty() && m_ultimaImportacao.fim.isValid())
        texto += QStringLiteral("; última importação %1: %2")
                     .arg(quando(m_ultimaImportacao.fim, agora()), contagensDa(m_ultimaImportacao).first);
    return texto;
}

QString EstadoIntegrador::textoPausa() const
{
    if (!pausasValem())
        return {};
    if (pastaAusente())
        return QStringLiteral("Importação parada: ") + m_motivoPastaAusente;
    if (semaforoEsquecido())
        return QStringLiteral("Importação parada: Semaforo presente desde %1; se nenhum caixa está gravando, apague-o")
            .arg(quando(m_semaforoDesde, agora()));
    if (semaforoPresente())
        return QStringLiteral("Importação em pausa: Semaforo presente");
    if (pastaEmUso())
        return QStringLiteral("Importação em pausa: outro importador desta máquina usa a pasta de troca");
    if (lojaEmUso())
        return QStringLiteral("Importação em pausa: outro integrador está importando para esta loja");
    return {};
}

QString EstadoIntegrador::textoFalha(const Falha& falha)
{
    return falha.nome + restoFalha(falha);
}

QString EstadoIntegrador::restoFalha(const Falha& falha)
{
    return QStringLiteral(" (%1): %2 - desde %3, %4")
        .arg(falha.tipo, falha.motivo, falha.desde.toString(QStringLiteral("dd/MM HH:mm:ss")),
             plural(falha.tentativas, QStringLiteral("tentativa"), QStringLiteral("tentativas")));
}

QString EstadoIntegrador::textoAlerta(const Alerta& alerta)
{
    const QString hora = alerta.hora.toString(kFormatoHora);
    if (alerta.arquivo.isEmpty())
        return hora + QStringLiteral("  ") + alerta.curto;
    return hora + QStringLiteral("  ") + alerta.arquivo + QStringLiteral(": ") + alerta.curto;
}

QString EstadoIntegrador::linhaBandeja() const
{
    QStringList partes;
    switch (m_conexao) {
    case Conexao::Desconhecida:
        partes << QStringLiteral("conectando ao banco");
        break;
    case Conexao::Conectada:
        partes << (m_empresaCarregada ? QStringLiteral("empresa ") + empresa()
                                      : QStringLiteral("conectado, empresa não carregada"));
        break;
    case Conexao::Falhando:
        partes << QStringLiteral("sem conexão desde ") + quando(m_conexaoDesde, agora());
        break;
    }
    const QString pausa = textoPausa();
    if (!pausa.isEmpty())
        partes << pausa;
    if (!m_falhas.isEmpty())
        partes << plural(static_cast<int>(m_falhas.size()), QStringLiteral("arquivo falhando"),
                         QStringLiteral("arquivos falhando"));
    if (m_ultima.fim.isValid())
        partes << QStringLiteral("última passagem ") + quando(m_ultima.fim, agora());
    return QStringLiteral("Integração Entre Lojas: ") + partes.join(QStringLiteral("; "));
}
