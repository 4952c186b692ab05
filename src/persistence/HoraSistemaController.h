#pragma once

#include <QDateTime>

/// The database server's clock. Class operations only.
class THoraSistemaController {
public:
    THoraSistemaController() = delete;

    /// The current date and time of the store database server, read on the data module's
    /// connection `Conexao` (opened when closed): "SELECT current_timestamp FROM RDB$DATABASE"
    /// under "Firebird", "SELECT NOW() AS DataHota" under "MySQL" (the name `TDBExpress::getBanco`
    /// reports, compared exactly). Under any other name, and when the query fails or returns
    /// no date, the local clock's date and time. Never raises; a failure is written to the
    /// program log once for each new reason.
    static QDateTime GetDataServidor();
};
