#include "platform/ArquivoIni.h"

#include "platform/ArquivoTexto.h"
#include "platform/Erro.h"

#include <QFileInfo>

ArquivoIni ArquivoIni::ler(const QString& caminho)
{
    ArquivoIni ini;
    if (!QFileInfo::exists(caminho))
        return ini;
    try {
        ini.m_linhas = leLinhasDeTexto(caminho);
    } catch (const Erro&) {
        // Windows answers the default for an unreadable file as for a missing one.
    }
    return ini;
}

QString ArquivoIni::valor(const QString& secao, const QString& chave, const QString& padrao) const
{
    bool naSecao = false;
    for (const QString& bruta : m_linhas) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';'))
            continue;
        if (linha.startsWith(u'[')) {
            const qsizetype fim = linha.indexOf(u']');
            const QString nome = linha.mid(1, fim < 0 ? -1 : fim - 1).trimmed();
            naSecao = nome.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!naSecao)
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0 || linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) != 0)
            continue;
        QString valor = linha.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        return valor;
    }
    return padrao;
}
