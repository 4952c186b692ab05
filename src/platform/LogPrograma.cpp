#include "platform/LogPrograma.h"

#include <QDateTime>

#include <cstdio>

namespace {

// A line carries a record's text at most in part: a record can be megabytes long, and the
// file it came from stays in the exchange folder for whoever needs the whole of it.
constexpr qsizetype kTamanhoMaximoLinha = 4000;

std::function<void(const QString&)>& destino()
{
    static std::function<void(const QString&)> d;
    return d;
}

RetencaoLogPrograma* retencao = nullptr;

/// One line per event: the line breaks of a multi-line text (a driver message, an alert)
/// become spaces.
QString numaLinha(const QString& texto)
{
    if (!texto.contains(u'\n') && !texto.contains(u'\r'))
        return texto;
    QString linha = texto;
    linha.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    linha.replace(u'\n', u' ');
    linha.replace(u'\r', u' ');
    return linha.simplified();
}

void mensagemQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    static const char* const nomes[] = {"depuração", "aviso do Qt", "erro do Qt", "falha do Qt", "informação"};
    const int indice = static_cast<int>(tipo);
    escreveLogPrograma(QStringLiteral("[%1] ").arg(QLatin1String(indice >= 0 && indice < 5 ? nomes[indice] : "Qt")) + texto);
}
}  // namespace

RetencaoLogPrograma::RetencaoLogPrograma() : m_anterior(retencao)
{
    retencao = this;
}

RetencaoLogPrograma::~RetencaoLogPrograma()
{
    if (m_ativa)
        retencao = m_anterior;
}

void RetencaoLogPrograma::libera()
{
    if (!m_ativa)
        return;
    m_ativa = false;
    retencao = m_anterior;
    for (const QString& linha : m_linhas)
        escreveLogPrograma(linha);
}

LogProgramaDireto::LogProgramaDireto() : m_retencao(retencao)
{
    retencao = nullptr;
}

LogProgramaDireto::~LogProgramaDireto()
{
    retencao = m_retencao;
}

void instalaMensagensQtNoLogPrograma()
{
    qInstallMessageHandler(&mensagemQt);
}

void escreveLogPrograma(const QString& linhaInteira)
{
    if (retencao) {
        retencao->m_linhas << linhaInteira;
        return;
    }
    QString linha = numaLinha(linhaInteira);
    if (linha.size() > kTamanhoMaximoLinha) {
        linha = linha.left(kTamanhoMaximoLinha) + QStringLiteral("… (linha cortada: %1 caracteres)").arg(linha.size());
    }
    if (destino()) {
        destino()(linha);
        return;
    }
    const QString completa =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
        QStringLiteral(" quibral: ") + linha + u'\n';
    std::fputs(completa.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void redirecionaLogPrograma(std::function<void(const QString&)> novo)
{
    destino() = std::move(novo);
}
