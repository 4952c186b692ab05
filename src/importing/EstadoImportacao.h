#pragma once

#include <QString>

/// The import state, one per process and shared by every file handler: the line being consumed
/// and the text that a failure writes to the import log. The log text is not cleared between
/// files: a file that cannot be opened logs the text the previous file left.
struct TEstadoImportacao {
    QString LinhaAtual;
    QString TextoLog;
    /// Set by the pickup for the file being handed to a handler: the mark that the reading loop
    /// records in the file's own transaction (see `TImportaController::MarcaArquivoImportado`).
    QString IdentidadeArquivo;
    /// Non-blank lines the reading loop took since the pickup last set it to 0 (monitoring).
    qint64 RegistrosLidos = 0;

    static TEstadoImportacao& instancia();
};
