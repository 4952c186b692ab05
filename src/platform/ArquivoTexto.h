#pragma once

#include <QString>
#include <QStringList>

/// Reads a small settings text file (parameter files, "Conexao.ini") as a list of lines.
/// A byte-order mark selects UTF-8 or UTF-16; without one the file is Windows-1252.
/// Lines end at CR LF, LF or a lone CR. Raises `Erro` (with the native path and the
/// system's reason) when the file cannot be read.
QStringList leLinhasDeTexto(const QString& caminho);

/// Decodes the bytes of such a file by the same rules.
QString decodificaTextoDeConfiguracao(const QByteArray& bytes);
