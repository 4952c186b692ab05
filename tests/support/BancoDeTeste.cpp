#include "support/BancoDeTeste.h"

#include "schema/Esquema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

QAtomicInt contador;

/// A QB_TEST_* variable that tools/test.sh sets; its absence fails the test.
QString variavel(const char* nome)
{
    const QString valor = qEnvironmentVariable(nome);
    if (valor.isEmpty())
        throw std::runtime_error(std::string("test database variable ") + nome +
                                 " is not set: run the tests through tools/test.sh");
    return valor;
}

QString nomeUnico()
{
    return QStringLiteral("qbt_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(contador.fetchAndAddRelaxed(1) + 1)
        .arg(QRandomGenerator::global()->bounded(1000000));
}

}  // namespace

std::string nomeDaForma(FormaBanco forma)
{
    switch (forma) {
    case FormaBanco::MySQL:
        return "MySQL";
    case FormaBanco::FirebirdEmbarcado:
        return "FirebirdEmbarcado";
    case FormaBanco::FirebirdServidor:
        return "FirebirdServidor";
    }
    return {};
}

const std::vector<FormaBanco>& todasAsFormas()
{
    static const std::vector<FormaBanco> formas = {FormaBanco::MySQL, FormaBanco::FirebirdEmbarcado,
                                                   FormaBanco::FirebirdServidor};
    return formas;
}

BancoDeTeste::BancoDeTeste(FormaBanco forma) : m_forma(forma)
{
    m_conexaoAdmin = QStringLiteral("teste-admin-%1").arg(contador.fetchAndAddRelaxed(1) + 1);
    if (forma == FormaBanco::MySQL)
        criaMySql();
    else
        criaFirebird();
    // The whole store schema: every table a value object maps and those reached by literal SQL only.
    for (const TabelaDdl& tabela : esquemaDaLoja())
        executa(criaTabelaSql(tabela, dialeto()));
}

BancoDeTeste::~BancoDeTeste()
{
    if (m_forma == FormaBanco::MySQL && m_admin.isOpen()) {
        QSqlQuery(m_admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_nome);
    }
    m_admin.close();
    m_admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_conexaoAdmin);
    if (m_forma != FormaBanco::MySQL)
        QFile::remove(m_nome);
}

Dialeto BancoDeTeste::dialeto() const
{
    return m_forma == FormaBanco::MySQL ? Dialeto::MySQL : Dialeto::Firebird;
}

QString BancoDeTeste::nomeBanco() const
{
    return m_forma == FormaBanco::MySQL ? QStringLiteral("MySQL") : QStringLiteral("Firebird");
}

QString BancoDeTeste::sgbd() const
{
    return nomeBanco().toUpper();
}

QString BancoDeTeste::arquivoParametros() const
{
    return nomeBanco() + QStringLiteral("_DBExpress_conn.txt");
}

QString BancoDeTeste::senha() const
{
    return m_forma == FormaBanco::MySQL ? variavel("QB_TEST_MYSQL_PASSWORD") : variavel("QB_TEST_FB_PASSWORD");
}

QStringList BancoDeTeste::parametros() const
{
    if (m_forma == FormaBanco::MySQL) {
        return {QStringLiteral("DriverName=MySQL"),
                QStringLiteral("HostName=") + variavel("QB_TEST_MYSQL_HOST"),
                QStringLiteral("Port=") + variavel("QB_TEST_MYSQL_PORT"),
                QStringLiteral("Database=") + m_nome,
                QStringLiteral("User_Name=") + variavel("QB_TEST_MYSQL_USER"),
                QStringLiteral("Password=") + senha(),
                QStringLiteral("ServerCharSet=utf8")};
    }
    const QString banco = m_forma == FormaBanco::FirebirdServidor
                              ? variavel("QB_TEST_FB_HOST") + u':' + m_nome
                              : m_nome;
    return {QStringLiteral("DriverName=Firebird"), QStringLiteral("Database=") + banco,
            QStringLiteral("RoleName=RoleName"), QStringLiteral("User_Name=") + variavel("QB_TEST_FB_USER"),
            QStringLiteral("Password=") + senha(), QStringLiteral("SQLDialect=3"),
            QStringLiteral("ServerCharSet=WIN1252")};
}

void BancoDeTeste::criaMySql()
{
    m_nome = nomeUnico();
    m_admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_conexaoAdmin);
    m_admin.setHostName(variavel("QB_TEST_MYSQL_HOST"));
    m_admin.setPort(variavel("QB_TEST_MYSQL_PORT").toInt());
    m_admin.setUserName(variavel("QB_TEST_MYSQL_USER"));
    m_admin.setPassword(variavel("QB_TEST_MYSQL_PASSWORD"));
    if (!m_admin.open())
        throw std::runtime_error("MariaDB test server unreachable: " + m_admin.lastError().text().toStdString());
    executa(QStringLiteral("CREATE DATABASE ") + m_nome + QStringLiteral(" CHARACTER SET utf8mb4"));
    m_admin.close();
    m_admin.setDatabaseName(m_nome);
    if (!m_admin.open())
        throw std::runtime_error("cannot open test database: " + m_admin.lastError().text().toStdString());
}

void BancoDeTeste::criaFirebird()
{
    const bool servidor = m_forma == FormaBanco::FirebirdServidor;
    const QString pasta = servidor ? variavel("QB_TEST_FB_SERVER_DIR") : variavel("QB_TEST_FB_DIR");
    m_nome = QDir(pasta).filePath(nomeUnico() + QStringLiteral(".fdb"));
    const QString banco = servidor ? variavel("QB_TEST_FB_HOST") + u':' + m_nome : m_nome;

    QProcess isql;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ISC_USER"), variavel("QB_TEST_FB_USER"));
    ambiente.insert(QStringLiteral("ISC_PASSWORD"), variavel("QB_TEST_FB_PASSWORD"));
    isql.setProcessEnvironment(ambiente);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    isql.write(QStringLiteral("CREATE DATABASE '%1' DEFAULT CHARACTER SET UTF8;\n").arg(banco).toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
        throw std::runtime_error("cannot create Firebird test database " + banco.toStdString() + ": " +
                                 isql.readAll().toStdString());

    m_admin = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_conexaoAdmin);
    m_admin.setDatabaseName(banco);
    m_admin.setUserName(variavel("QB_TEST_FB_USER"));
    m_admin.setPassword(variavel("QB_TEST_FB_PASSWORD"));
    m_admin.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!m_admin.open())
        throw std::runtime_error("Firebird test database unreachable: " + m_admin.lastError().text().toStdString());
}

QSqlDatabase& BancoDeTeste::admin()
{
    return m_admin;
}

void BancoDeTeste::executa(const QString& sql)
{
    QSqlQuery consulta(admin());
    if (!consulta.exec(sql))
        throw std::runtime_error("test statement failed: " + sql.toStdString() + ": " +
                                 consulta.lastError().text().toStdString());
    // Firebird runs the admin connection in autocommit; DDL is visible to the next statement.
}

QVariant BancoDeTeste::valor(const QString& sql)
{
    QSqlQuery consulta(admin());
    if (!consulta.exec(sql))
        throw std::runtime_error("test query failed: " + sql.toStdString() + ": " +
                                 consulta.lastError().text().toStdString());
    return consulta.next() ? consulta.value(0) : QVariant();
}
