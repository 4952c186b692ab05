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

/// "<code> - <name>" of the company the data module serves.
QString codigoENome(const TFDataModule& dm)
{
    return QStringLiteral("%1 - %2").arg(dm.Empresa.Id()).arg(dm.Empresa.RazaoSocial());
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
    if (nova == m_conexao && curto == m_motivoConexao)
        return;
    // "Since" is when the state began: a new reason of the same outage keeps the time.
    if (nova != m_conexao)
        m_conexaoDesde = agora();
    m_conexao = nova;
    m_motivoConexao = curto;
    Q_EMIT mudou();
}

void EstadoIntegrador::estadoEmpresa(bool carregada, const QString& motivo)
{
    const QString curto = carregada ? QString() : motivoCurto(motivo);
    // Another company loaded in place of the one shown (the settings name another) is news too.
    const QString servida = carregada && m_dm ? codigoENome(*m_dm) : QString();
    if (carregada == m_empresaCarregada && curto == m_motivoEmpresa && servida == m_empresaMostrada)
        return;
    m_empresaCarregada = carregada;
    m_motivoEmpresa = curto;
    m_empresaMostrada = servida;
    Q_EMIT mudou();
}

QString EstadoIntegrador::empresa() const
{
    if (!m_dm || !m_empresaCarregada)
        return {};
    return codigoENome(*m_dm);
}

void EstadoIntegrador::inicioPassagem()
{
    m_emCurso = true;
    m_atual = Passagem{};
    m_atual.inicio = agora();
    Q_EMIT mudou();
}

void EstadoIntegrador::fimPassagem()
{
    m_emCurso = false;
    m_arquivoEmCurso.clear();
    m_atual.fim = agora();
    m_ultima = m_atual;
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

void EstadoIntegrador::semaforo(bool presente)
{
    if (presente == semaforoPresente())
        return;
    m_semaforoDesde = presente ? agora() : QDateTime();
    Q_EMIT mudou();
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
    if (m_conexao == Conexao::Falhando || (m_conexao == Conexao::Conectada && !m_empresaCarregada) ||
        !m_falhas.isEmpty() || pastaAusente())
        return Aspecto::Falhando;
    if (semaforoPresente() || pastaEmUso() || lojaEmUso())
        return Aspecto::Pausado;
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

QString EstadoIntegrador::textoPassagem() const
{
    if (m_emCurso)
        return QStringLiteral("Passagem em curso desde %1").arg(quando(m_atual.inicio, agora()));
    if (!m_ultima.fim.isValid())
        return QStringLiteral("Nenhuma passagem ainda");
    QStringList importados;
    QStringList falhos;
    for (const QString& tipo : tiposEmOrdem(m_ultima.porTipo)) {
        const Contagem& contagem = m_ultima.porTipo.at(tipo);
        if (contagem.importados > 0)
            importados << QStringLiteral("%1 %2").arg(tipo).arg(contagem.importados);
        if (contagem.falhos > 0)
            falhos << QStringLiteral("%1 %2").arg(tipo).arg(contagem.falhos);
    }
    QString texto = QStringLiteral("Última passagem %1 (%2 s): ")
                        .arg(quando(m_ultima.fim, agora()))
                        .arg(QString::number(static_cast<double>(m_ultima.duracaoMs()) / 1000.0, 'f', 1).replace(u'.', u','));
    if (importados.isEmpty() && falhos.isEmpty())
        return texto + QStringLiteral("nenhum arquivo");
    if (!importados.isEmpty())
        texto += QStringLiteral("importados ") + importados.join(QStringLiteral(", "));
    if (!falhos.isEmpty())
        texto += (importados.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("falharam ") +
                 falhos.join(QStringLiteral(", "));
    return texto;
}

QString EstadoIntegrador::textoPausa() const
{
    if (pastaAusente())
        return QStringLiteral("Importação parada: ") + m_motivoPastaAusente;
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
    return QStringLiteral("%1 (%2): %3 - desde %4, %5")
        .arg(falha.nome, falha.tipo, falha.motivo, falha.desde.toString(QStringLiteral("dd/MM HH:mm:ss")),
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
