#include "session/TabelaDrivers.h"

#include <array>

namespace {

const std::array<DriverInfo, 6>& linhas()
{
    static const std::array<DriverInfo, 6> tabela = {{
        {"Oracle", "Oracle", "Oracle", "OracleConnection", "getSQLDriverORACLE", "dbxora.dll", "oci.dll", ""},
        {"MSSQL", "MSSQL", "MSSQL", "MSSQLCONNECTION", "getSQLDriverMSSQL", "dbxmss.dll", "oledb", ""},
        {"Firebird", "Firebird", "Firebird", "FBConnection", "getSQLDriverINTERBASE", "dbxfb.dll", "fbclient.dll", "QIBASE"},
        {"Interbase", "Interbase", "Interbase", "IBConnection", "getSQLDriverINTERBASE", "dbxint.dll", "gds32.dll", ""},
        {"MySQL", "MySQL", "MySQL", "MySQLConnection", "getSQLDriverMYSQL", "dbxmys.dll", "libmysql.dll", "QMYSQL"},
        {"DB2", "DB2", "Db2", "DB2Connection", "getSQLDriverDB2", "dbxdb2.dll", "db2cli.dll", ""},
    }};
    return tabela;
}

}  // namespace

const DriverInfo* procuraDriver(const QString& databaseName)
{
    for (const DriverInfo& linha : linhas()) {
        if (linha.databaseName == databaseName)
            return &linha;
    }
    return nullptr;
}

const DriverInfo* tabelaDrivers(int* quantidade)
{
    *quantidade = static_cast<int>(linhas().size());
    return linhas().data();
}
