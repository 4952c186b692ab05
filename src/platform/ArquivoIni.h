#pragma once

#include <QString>
#include <QStringList>

/// An INI file read the way Windows reads one: section and key names without regard to
/// case, blanks around names and values ignored, a value in matching quotes taken without
/// them, lines starting with ';' ignored. A missing or unreadable file reads as empty, so
/// every value falls back to its default. Read afresh by each `ler`: nothing is cached.
class ArquivoIni {
public:
    static ArquivoIni ler(const QString& caminho);

    QString valor(const QString& secao, const QString& chave, const QString& padrao) const;

private:
    QStringList m_linhas;
};
