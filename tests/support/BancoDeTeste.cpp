#include "support/BancoDeTeste.h"

#include "schema/Esquema.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLockFile>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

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
    if (forma == FormaBanco::MySQL) {
        criaMySql();
        // The whole store schema: every table a value object maps and those reached by literal SQL only.
        for (const TabelaDdl& tabela : esquemaDaLoja())
            executa(criaTabelaSql(tabela, dialeto()));
    } else {
        criaFirebird();  // a copy of a model database that already holds the schema
    }
}

BancoDeTeste::~BancoDeTeste()
{
    if (m_forma == FormaBanco::MySQL && m_admin.isOpen() && !m_preservar) {
        QSqlQuery(m_admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_nome);
    }
    m_admin.close();
    m_admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_conexaoAdmin);
    if (m_forma != FormaBanco::MySQL && !m_preservar)
        QFile::remove(m_nome);
}

const Dialeto& BancoDeTeste::dialeto() const
{
    return Dialeto::doBanco(m_forma == FormaBanco::MySQL ? QStringLiteral("MySQL") : QStringLiteral("Firebird"));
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

QStringList BancoDeTeste::parametrosPelaPorta(std::uint16_t porta) const
{
    QStringList linhas = parametros();
    for (QString& linha : linhas) {
        if (m_forma == FormaBanco::MySQL && linha.startsWith(QStringLiteral("Port=")))
            linha = QStringLiteral("Port=%1").arg(porta);
        if (m_forma == FormaBanco::FirebirdServidor && linha.startsWith(QStringLiteral("Database="))) {
            const qsizetype doisPontos = linha.indexOf(u':');
            linha = linha.left(doisPontos) + QStringLiteral("/%1").arg(porta) + linha.mid(doisPontos);
        }
    }
    return linhas;
}

std::uint16_t BancoDeTeste::portaDoServidor() const
{
    switch (m_forma) {
    case FormaBanco::MySQL:
        return static_cast<std::uint16_t>(variavel("QB_TEST_MYSQL_PORT").toUInt());
    case FormaBanco::FirebirdServidor:
        return 3050;
    case FormaBanco::FirebirdEmbarcado:
        break;
    }
    return 0;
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

namespace {

/// Creates a Firebird database file with isql; raises on failure.
void criaArquivoFirebird(const QString& banco)
{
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
}

/// The model database of the current schema: created once (embedded) and then copied for every
/// test, which is far cheaper than creating two dozen tables per test.
QString modeloFirebird()
{
    QStringList ddl;
    for (const TabelaDdl& tabela : esquemaDaLoja())
        ddl << criaTabelaSql(tabela, Dialeto::doBanco(QStringLiteral("Firebird")));
    const QByteArray hash = QCryptographicHash::hash(ddl.join(u';').toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString modelo = QDir(variavel("QB_TEST_FB_DIR")).filePath(QStringLiteral("modelo-%1.fdb").arg(QLatin1String(hash)));
    QLockFile trava(modelo + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.lock())
        throw std::runtime_error("cannot lock the Firebird model database");
    if (QFileInfo::exists(modelo))
        return modelo;
    const QString provisorio = modelo + QStringLiteral(".criando.fdb");
    QFile::remove(provisorio);
    criaArquivoFirebird(provisorio);
    {
        const QString nome = QStringLiteral("teste-modelo-%1").arg(QCoreApplication::applicationPid());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
            db.setDatabaseName(provisorio);
            db.setUserName(variavel("QB_TEST_FB_USER"));
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (!db.open())
                throw std::runtime_error("cannot open the Firebird model database: " + db.lastError().text().toStdString());
            for (const QString& comando : ddl) {
                QSqlQuery consulta(db);
                if (!consulta.exec(comando))
                    throw std::runtime_error("model statement failed: " + comando.toStdString() + ": " +
                                             consulta.lastError().text().toStdString());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    if (!QFile::rename(provisorio, modelo))
        throw std::runtime_error("cannot store the Firebird model database");
    return modelo;
}

}  // namespace

void BancoDeTeste::criaFirebird()
{
    const bool servidor = m_forma == FormaBanco::FirebirdServidor;
    const QString pasta = servidor ? variavel("QB_TEST_FB_SERVER_DIR") : variavel("QB_TEST_FB_DIR");
    m_nome = QDir(pasta).filePath(nomeUnico() + QStringLiteral(".fdb"));
    const QString banco = servidor ? variavel("QB_TEST_FB_HOST") + u':' + m_nome : m_nome;

    if (!QFile::copy(modeloFirebird(), m_nome))
        throw std::runtime_error("cannot copy the Firebird model database to " + m_nome.toStdString());
    QFile::setPermissions(m_nome, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup);
    if (servidor) {
        // The server runs as its own user and must own the file it opens.
        const passwd* usuario = getpwnam("firebird");
        if (!usuario || chown(m_nome.toLocal8Bit().constData(), usuario->pw_uid, usuario->pw_gid) != 0)
            throw std::runtime_error("cannot give the test database to the firebird user");
    }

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
