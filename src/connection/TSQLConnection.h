#pragma once

#include "connection/TabelaDrivers.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

/// A store connection configured the dbExpress way: a row of the driver table plus the lines
/// (Name=Value) of a parameter file. The dbExpress names are mapped onto the Qt driver when the
/// connection opens:
///   "HostName"  MySQL: the server (Firebird carries the server inside "Database");
///   "Database"  MySQL: the database name; Firebird: a local path (embedded engine) or
///               server:path (through the server);
///   "User_Name", "Password";
///   "Port"      MySQL only, when present;
///   "ConnectTimeout"  MySQL: seconds to wait for the server (5 when absent);
///   "RoleName"  Firebird: the SQL role.
/// The connection always talks Unicode with the server (MySQL utf8mb4, Firebird UTF8), which
/// converts to the columns' own character set; "ServerCharSet" and every other name are
/// ignored. The login prompt is always off and one connection serves every statement.
class TSQLConnection {
public:
    /// `nome` names the component ("Conexao", "Conexao2"); the Qt connection name is unique.
    explicit TSQLConnection(const QString& nome);
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    /// Takes driver name, connection name, entry function and libraries from the row.
    void configuraDriver(const TDriverInfo& linha);
    /// Replaces the whole parameter set.
    void defineParametros(const QStringList& linhas);

    const QString& DriverName() const { return m_driver.driverName; }
    const QString& ConnectionName() const { return m_driver.connectionName; }
    const QString& GetDriverFunc() const { return m_driver.getDriverFunc; }
    const QString& LibraryName() const { return m_driver.libraryName; }
    const QString& VendorLib() const { return m_driver.vendorLib; }
    const QStringList& Params() const { return m_parametros; }
    bool LoginPrompt() const { return false; }
    bool KeepConnection() const { return true; }

    /// Value of a parameter by name, without regard to case; empty when absent.
    QString parametro(const QString& nome) const;

    /// Opens with the current settings (nothing when already open). Raises `Erro` with the
    /// driver's reason; the password never appears in it.
    void Open();
    void Close();
    bool Connected() const;

    /// The Qt connection on which statements run; valid while `Connected()`.
    QSqlDatabase banco() const;

private:
    void aplicaParametros(QSqlDatabase& db) const;
    QString semSenha(QString texto) const;

    QString m_nome;
    QString m_nomeQt;
    QString m_driverQtCriado;
    TDriverInfo m_driver;
    QStringList m_parametros;
};
