#pragma once

#include "importing/ConversaoCampo.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// A record line for a layout: tag, then every field of the layout followed by "|". Fields not
/// given are empty, except required decimals and whole numbers, which get "0".
QString registro(const QString& tag, const TLayout& layout, const QMap<QString, QString>& valores);

/// Interchange files written into a temporary folder.
class PastaDeArquivos {
public:
    /// Writes `linhas` in Windows-1252 with CR LF line ends; gives the path.
    QString escreve(const QString& nome, const QStringList& linhas);
    /// Writes the bytes as they are; gives the path.
    QString escreveBytes(const QString& nome, const QByteArray& bytes);
    QString caminho(const QString& nome) const { return m_dir.filePath(nome); }

private:
    QTemporaryDir m_dir;
};
