#include "support/ArquivoIntercambio.h"

#include "platform/Windows1252.h"

#include <QFile>

#include <stdexcept>

QString registro(const QString& tag, const TLayout& layout, const QMap<QString, QString>& valores)
{
    QString linha = tag + u'|';
    for (const TCampo& campo : layout.campos()) {
        const QString coluna = QString::fromLatin1(campo.coluna);
        QString valor;
        if (valores.contains(coluna))
            valor = valores.value(coluna);
        else if (campo.conversao == TConversao::DecimalObrigatorio || campo.conversao == TConversao::InteiroObrigatorio)
            valor = QStringLiteral("0");
        linha += valor + u'|';
    }
    return linha;
}

QString PastaDeArquivos::escreve(const QString& nome, const QStringList& linhas)
{
    QByteArray bytes;
    for (const QString& linha : linhas)
        bytes += codificaWindows1252(linha) + "\r\n";
    return escreveBytes(nome, bytes);
}

QString PastaDeArquivos::escreveBytes(const QString& nome, const QByteArray& bytes)
{
    QFile arquivo(m_dir.filePath(nome));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + arquivo.fileName().toStdString());
    arquivo.write(bytes);
    return arquivo.fileName();
}
