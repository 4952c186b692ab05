#include "importing/FalhasGravadas.h"

#include "platform/LogPrograma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

QJsonObject paraJson(const QString& chave, const FalhasGravadas::Falha& falha)
{
    return QJsonObject{{QStringLiteral("chave"), chave},
                       {QStringLiteral("tamanho"), QString::number(falha.tamanho)},
                       {QStringLiteral("modificado"), QString::number(falha.modificado.toMSecsSinceEpoch())},
                       {QStringLiteral("desde"), falha.desde.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("tentativas"), falha.tentativas},
                       {QStringLiteral("resumo"), QString::fromLatin1(falha.resumo.toHex())}};
}

}  // namespace

FalhasGravadas::FalhasGravadas(QString caminho, QString pasta) : m_caminho(std::move(caminho)), m_pasta(std::move(pasta)) {}

QByteArray FalhasGravadas::resumo(const QStringList& registros)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& registro : registros) {
        hash.addData(registro.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    }
    return hash.result();
}

void FalhasGravadas::carrega()
{
    if (m_carregado)
        return;
    m_carregado = true;
    QFile arquivo(m_caminho);
    if (!arquivo.exists())
        return;
    if (!arquivo.open(QIODevice::ReadOnly)) {
        escreveLogPrograma(QStringLiteral("Falhas já registradas não lidas de %1 (%2): as falhas de arquivos ainda parados "
                                          "voltam a ser registradas em LOG_IMPORTACAO")
                               .arg(m_caminho, arquivo.errorString()));
        return;
    }
    const QByteArray conteudo = arquivo.readAll();
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(conteudo, &erro);
    if (erro.error != QJsonParseError::NoError || !documento.isObject()) {
        escreveLogPrograma(QStringLiteral("Falhas já registradas ilegíveis em %1 (%2): as falhas de arquivos ainda parados "
                                          "voltam a ser registradas em LOG_IMPORTACAO")
                               .arg(m_caminho, erro.errorString()));
        return;
    }
    m_gravado = conteudo;
    const QJsonObject raiz = documento.object();
    if (raiz.value(QStringLiteral("pasta")).toString() != m_pasta)
        return;  // another exchange folder: none of its files is met here
    for (const QJsonValue& valor : raiz.value(QStringLiteral("falhas")).toArray()) {
        const QJsonObject item = valor.toObject();
        Falha falha;
        falha.tamanho = item.value(QStringLiteral("tamanho")).toString().toLongLong();
        falha.modificado = QDateTime::fromMSecsSinceEpoch(item.value(QStringLiteral("modificado")).toString().toLongLong());
        falha.desde = QDateTime::fromString(item.value(QStringLiteral("desde")).toString(), Qt::ISODateWithMs);
        falha.tentativas = item.value(QStringLiteral("tentativas")).toInt();
        falha.resumo = QByteArray::fromHex(item.value(QStringLiteral("resumo")).toString().toLatin1());
        m_anteriores.insert(item.value(QStringLiteral("chave")).toString(), falha);
    }
}

std::optional<FalhasGravadas::Falha> FalhasGravadas::retoma(const QString& chave, qint64 tamanho, const QDateTime& modificado,
                                                            const QStringList& registros)
{
    carrega();
    const auto achada = m_anteriores.constFind(chave);
    if (achada == m_anteriores.constEnd())
        return std::nullopt;
    const Falha falha = *achada;
    m_anteriores.erase(achada);
    if (falha.tamanho != tamanho || falha.modificado.toMSecsSinceEpoch() != modificado.toMSecsSinceEpoch() ||
        falha.resumo != resumo(registros))
        return std::nullopt;
    return falha;
}

void FalhasGravadas::grava(const QHash<QString, Falha>& atuais)
{
    carrega();
    QHash<QString, Falha> todas = m_anteriores;
    for (auto it = atuais.cbegin(); it != atuais.cend(); ++it)
        todas.insert(it.key(), it.value());
    QStringList chaves = todas.keys();
    std::sort(chaves.begin(), chaves.end());
    QJsonArray falhas;
    for (const QString& chave : chaves)
        falhas.append(paraJson(chave, todas.value(chave)));
    const QByteArray conteudo =
        todas.isEmpty() ? QByteArray()
                        : QJsonDocument(QJsonObject{{QStringLiteral("pasta"), m_pasta}, {QStringLiteral("falhas"), falhas}})
                              .toJson(QJsonDocument::Indented);
    if (conteudo == m_gravado)
        return;
    QString motivo;
    if (conteudo.isEmpty()) {
        if (!QFile::remove(m_caminho) && QFile::exists(m_caminho))
            motivo = QStringLiteral("não apagado");
    } else {
        QDir().mkpath(QFileInfo(m_caminho).path());
        QSaveFile arquivo(m_caminho);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
            motivo = arquivo.errorString();
    }
    if (motivo.isEmpty()) {
        m_gravado = conteudo;
        m_falhaDeEscrita.clear();
        return;
    }
    if (motivo != m_falhaDeEscrita)
        escreveLogPrograma(QStringLiteral("Falhas já registradas não gravadas em %1 (%2): depois de um reinício, as falhas de "
                                          "arquivos ainda parados voltam a ser registradas em LOG_IMPORTACAO")
                               .arg(m_caminho, motivo));
    m_falhaDeEscrita = motivo;
}
