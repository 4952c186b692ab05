#pragma once

#include <QDateTime>

class TSQLConnection;

/// The database server's clock. Class operations only.
class THoraSistemaController {
public:
    THoraSistemaController() = delete;

    /// The current date and time of the database server of `conexao` (opened when closed):
    /// "SELECT current_timestamp FROM RDB$DATABASE" under "Firebird", "SELECT NOW() AS DataHota"
    /// under "MySQL" (the connection's dialect). Under any other dialect, and when the query
    /// fails or returns no date, the local clock's date and time. Raises only `FalhaDoArquivo`
    /// (the file's transaction ended); any other failure is written to the program log once for
    /// each new reason.
    static QDateTime GetDataServidor(TSQLConnection& conexao);
};
