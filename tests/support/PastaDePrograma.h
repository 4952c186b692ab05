#pragma once

#include "support/Impressao.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// A temporary folder that stands in for the executable folder (settings files, "Script"),
/// set as `PastaDoExecutavel` while the object lives.
class PastaDePrograma {
public:
    PastaDePrograma();
    ~PastaDePrograma();

    QString caminho() const;  ///< with a trailing '/'
    /// Writes a file in the folder (Windows-1252, CR LF line ends).
    void escreve(const QString& nome, const QStringList& linhas) const;
    void escreveConexaoIni(const QString& bdBalcao, const QString& codEmpresa = QString()) const;

private:
    QTemporaryDir m_dir;
};
