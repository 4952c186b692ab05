#pragma once

#include <QString>

/// One row of the driver table: what a database name configures on a connection.
struct DriverInfo {
    QString databaseName;    ///< the key a connection is configured by ("MySQL", "Firebird"), compared exactly
    QString fileStem;        ///< parameter file: stem + "_DBExpress_conn.txt"
    QString driverName;
    QString connectionName;
    QString getDriverFunc;   ///< entry function of the Windows driver library
    QString libraryName;     ///< the Windows driver library
    QString vendorLib;       ///< the Windows client library
    QString qtDriver;        ///< the Qt driver that does the work here; empty: none on this platform
};

/// The row of `databaseName` (exact comparison, case included), or nullptr.
const DriverInfo* procuraDriver(const QString& databaseName);

/// Every row, in table order.
const DriverInfo* tabelaDrivers(int* quantidade);
