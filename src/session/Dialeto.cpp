#include "session/Dialeto.h"

#include "platform/DataCurta.h"
#include "platform/Erro.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <QDate>

#include <map>
#include <memory>

namespace {

constexpr int kEsperaConexaoPadrao = 5;
constexpr int kEsperaRespostaSegundos = 60;

QString comFiltro(const QString& inicio, const QString& filtro)
{
    return filtro.isEmpty() ? inicio : inicio + QStringLiteral(" WHERE ") + filtro;
}

bool formaExponencial(const QString& texto)
{
    return texto.contains(u'E') || texto.contains(u'e');
}

/// Digits after the decimal point of a plain decimal text.
int casasDecimais(const QString& texto)
{
    const qsizetype ponto = texto.indexOf(u'.');
    return ponto < 0 ? 0 : static_cast<int>(texto.size() - ponto - 1);
}

class DialetoMySql : public Dialeto {
public:
    DialetoMySql() : Dialeto(QStringLiteral("MySQL")) {}

    bool insereLinhasJuntas() const override { return true; }

    QString decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const override
    {
        // A text bound alone would be converted to a double in arithmetic; a decimal literal is
        // exact. DECIMAL(65,30) holds every quantity text exactly (at most 15 significant digits,
        // at most 18 after the point); an exponent literal is a double, bound as one.
        if (formaExponencial(texto)) {
            valor = texto.toDouble();
            return marcador;
        }
        valor = texto;
        return QStringLiteral("CAST(") + marcador + QStringLiteral(" AS DECIMAL(65,30))");
    }

    Chave chaveInserir() const override { return Chave::LastInsertId; }
    QString insertSemColunas(const QString& tabela) const override
    {
        return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" () VALUES ()");
    }

    QString consultaObjeto(const QString& tabela, const QString& filtro, int pagina) const override
    {
        return Dialeto::consultaObjeto(tabela, filtro, pagina) +
               QStringLiteral(" limit %1,%2").arg(pagina).arg(kTamanhoPagina);
    }

    QString consultaTexto(const QString& consulta, const QString& filtro, int pagina) const override
    {
        return consulta + QStringLiteral(" and ") + filtro +
               QStringLiteral(" limit %1,%2").arg(pagina).arg(kTamanhoPagina);
    }

    QString consulta2(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString sql = Dialeto::consulta2(tabela, filtro, pagina);
        if (pagina >= 0)
            sql += QStringLiteral(" limit %1 offset %2").arg(kTamanhoPagina).arg(pagina);
        return sql;
    }

    void configuraAbertura(QSqlDatabase& db, const std::function<QString(const QString&)>& parametro) const override
    {
        db.setHostName(parametro(QStringLiteral("HostName")));
        bool portaValida = false;
        const int porta = parametro(QStringLiteral("Port")).trimmed().toInt(&portaValida);
        db.setPort(portaValida ? porta : -1);
        bool esperaValida = false;
        const int espera = parametro(QStringLiteral("ConnectTimeout")).trimmed().toInt(&esperaValida);
        QStringList opcoes;
        opcoes << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(esperaValida && espera > 0 ? espera : kEsperaConexaoPadrao);
        // A server that vanishes without closing its connections (a machine switched off, a
        // cable pulled) must not hold a pass forever: a statement waits at most this long.
        opcoes << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(kEsperaRespostaSegundos)
               << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(kEsperaRespostaSegundos);
        db.setConnectOptions(opcoes.join(u';'));
    }

    QString sessaoSql() const override { return QStringLiteral("SELECT CONNECTION_ID()"); }
    // A session of the same user may always be ended by it; one already gone answers "Unknown
    // thread id" (the statement fails).
    QString encerraSessaoSql(qint64 sessao) const override { return QStringLiteral("KILL CONNECTION %1").arg(sessao); }
    bool sessaoEncerrada(const QSqlQuery& /*consulta*/) const override { return true; }

    // The server numbers no transactions, but tells whether the session has one open.
    QString emTransacaoSql() const override { return QStringLiteral("SELECT @@in_transaction"); }

    QString esperaCurtaSql(bool curta) const override
    {
        return curta ? QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")
                     : QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    }

    Natureza natureza(const QSqlError& erro) const override
    {
        switch (erro.nativeErrorCode().toInt()) {
        case 1205:  // lock wait timeout (the server undoes the statement only)
        case 1213:  // deadlock (the server undoes the whole transaction)
        case 1317:  // query interrupted
        case 1969:  // statement time exceeded
        case 3024:
        // A duplicate key: every insert of the program follows a lookup that found no such row
        // (or takes a key the server generates), so the row came from another session after the
        // file's snapshot was taken. The record is not at fault: the file is tried again and
        // then sees it.
        case 1022:
        case 1062:
        case 1586:
            return Natureza::Concorrencia;
        case 1053:  // server shutdown
        case 1927:  // connection killed
        case 2006:  // server has gone away
        case 2013:  // lost connection during query
        case 2014:  // commands out of sync
        case 2055:  // lost connection (system error)
        case 4031:  // disconnected by the server for inactivity
            return Natureza::Conexao;
        default:
            break;
        }
        return Dialeto::natureza(erro);
    }

    Reserva reserva() const override { return Reserva::TravaNomeada; }

    QString relogioSql() const override { return QStringLiteral("SELECT NOW() AS DataHota"); }

    // The catalogue holds every database of the server: only the connection's own counts.
    QString contaTabelaSql(const QString& tabela) const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                              "AND UPPER(TABLE_NAME) = '%1'")
            .arg(tabela);
    }
    QString precisaoColunaSql(const QString& tabela, const QString& coluna) const override
    {
        return QStringLiteral("SELECT NUMERIC_PRECISION FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                              "DATABASE() AND UPPER(TABLE_NAME) = '%1' AND UPPER(COLUMN_NAME) = '%2'")
            .arg(tabela, coluna);
    }
    QString alteraTipoColunaSql(const QString& tabela, const QString& coluna, const QString& tipo) const override
    {
        return QStringLiteral("ALTER TABLE %1 MODIFY %2 %3").arg(tabela, coluna, tipo);
    }
    QString contaIndiceSql(const QString& tabela, const QString& coluna) const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                              "AND UPPER(TABLE_NAME) = '%1' AND UPPER(COLUMN_NAME) = '%2' AND SEQ_IN_INDEX = 1")
            .arg(tabela, coluna);
    }

    QString tipoInteiro() const override { return QStringLiteral("INT"); }
    QString tipoDecimal() const override { return QStringLiteral("DECIMAL(18,6)"); }
    QString chaveGerada() const override { return QStringLiteral(" AUTO_INCREMENT"); }
};

class DialetoFirebird : public Dialeto {
public:
    DialetoFirebird() : Dialeto(QStringLiteral("Firebird")) {}

    bool bindNumeros() const override { return true; }

    QString decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const override
    {
        // Bound alone, the parameter would take the type of the column it meets and be rounded to
        // its scale before the arithmetic. A decimal literal is a NUMERIC(18) of its own scale; an
        // exponent literal a double. The driver scales a bound number through a double, rounding
        // to the nearest: exact for the at most 15 significant digits of a quantity text.
        valor = texto.toDouble();
        if (formaExponencial(texto))
            return QStringLiteral("CAST(") + marcador + QStringLiteral(" AS DOUBLE PRECISION)");
        return QStringLiteral("CAST(%1 AS NUMERIC(18,%2))").arg(marcador).arg(casasDecimais(texto));
    }

    QString textoParaGravar(const QString& texto) const override
    {
        // A date typed the store's way (25/12/2023) is handed to Firebird as 25.12.2023,
        // which it reads day first whatever the server's settings.
        if (texto.size() > 7 && texto[2] == u'/' && LeDataCurta(texto, QDate::currentDate().year()).has_value()) {
            QString convertido = texto;
            convertido.replace(u'/', u'.');
            return convertido;
        }
        return texto;
    }

    Chave chaveInserir() const override { return Chave::Returning; }
    QString insertSemColunas(const QString& tabela) const override
    {
        return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" DEFAULT VALUES");
    }

    QString atualizaOuInsere(const QString& tabela, const QStringList& colunas, const QString& chave) const override
    {
        QStringList marcas;
        for (const QString& coluna : colunas)
            marcas << QStringLiteral(":p") + coluna;
        return QStringLiteral("UPDATE OR INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(") MATCHING (") + chave +
               u')';
    }

    QString consultaObjeto(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString f = filtro;
        f.replace(u'"', u'\'');
        return comFiltro(QStringLiteral("select first %1 skip %2 * from ").arg(kTamanhoPagina).arg(pagina) + tabela, f);
    }

    QString consultaTexto(const QString& consulta, const QString& filtro, int pagina) const override
    {
        QString sql = consulta;
        sql.replace(QStringLiteral("select"), QStringLiteral("select first %1 skip %2").arg(kTamanhoPagina).arg(pagina),
                    Qt::CaseSensitive);
        sql += QStringLiteral(" and ") + filtro;
        sql.replace(u'"', u'\'');
        return sql;
    }

    QString consulta2(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString f = filtro;
        f.replace(u'[', QStringLiteral(" CAST(["));
        f.replace(u']', QStringLiteral(" as TEXT)] "));
        const QString inicio = pagina >= 0
                                   ? QStringLiteral("SELECT first %1 skip %2 * FROM ").arg(kTamanhoPagina).arg(pagina) + tabela
                                   : QStringLiteral("SELECT * FROM ") + tabela;
        return comFiltro(inicio, f.isEmpty() ? f : reescritaComum(f));
    }

    void configuraAbertura(QSqlDatabase& db, const std::function<QString(const QString&)>& parametro) const override
    {
        // The server, when there is one, is part of "Database" (servidor:caminho).
        QStringList opcoes{QStringLiteral("ISC_DPB_LC_CTYPE=UTF8")};
        const QString papel = parametro(QStringLiteral("RoleName")).trimmed();
        if (!papel.isEmpty() && !papel.contains(u';'))
            opcoes << QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + papel;
        db.setConnectOptions(opcoes.join(u';'));
    }
    bool servidorNoDatabase() const override { return true; }
    QString arquivoNestaMaquina(const std::function<QString(const QString&)>& parametro, bool* nesteProcesso) const override
    {
        const QString banco = parametro(QStringLiteral("Database")).trimmed();
        QString caminho = banco;
        // "servidor:caminho" or "servidor/porta:caminho"; one letter before the colon is a drive.
        const qsizetype doisPontos = banco.indexOf(u':');
        if (nesteProcesso)
            *nesteProcesso = doisPontos <= 1;
        if (doisPontos > 1) {
            const QString servidor = banco.left(doisPontos).section(u'/', 0, 0).toLower();
            if (servidor != u"localhost" && servidor != u"127.0.0.1")
                return {};
            caminho = banco.mid(doisPontos + 1);
        }
        return QDir::isAbsolutePath(caminho) ? caminho : QString();
    }

    QString sessaoSql() const override { return QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"); }
    // Deleting an attachment that is already gone deletes no row, and succeeds.
    QString encerraSessaoSql(qint64 sessao) const override
    {
        return QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(sessao);
    }
    bool sessaoEncerrada(const QSqlQuery& consulta) const override { return consulta.numRowsAffected() > 0; }
    // A select always names a table.
    QString pingSql() const override { return QStringLiteral("SELECT 1 FROM RDB$DATABASE"); }

    QString numeroTransacaoSql() const override { return QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"); }

    // A statement is bound to the transaction that prepared it; outside one it runs in an
    // autocommit transaction that ends only with the statement.
    bool preparadoPorTransacao() const override { return true; }
    bool preparaTodoTexto() const override { return true; }

    // Qt's driver begins every transaction with the client's default (wait for the row), and the
    // client's cancel does not reach a statement waiting for a lock: nothing to set.

    Natureza natureza(const QSqlError& erro) const override
    {
        // The driver gives the SQLCODE as the native code, too coarse alone (-901 holds both lock
        // conflicts and refused values): the client's own words tell the rest.
        const QString texto = erro.databaseText().toLower() + u' ' + erro.driverText().toLower();
        static const char* const conexao[] = {"connection lost",   "connection shutdown",   "error reading data",
                                              "error writing data", "network",               "unable to complete network",
                                              "connection rejected", "database is shutdown", "attachment",
                                              "operation was cancelled", "shutdown"};
        for (const char* sinal : conexao) {
            if (texto.contains(QLatin1String(sinal)))
                return Natureza::Conexao;
        }
        // A duplicate key is another session's row, as under MySQL.
        static const char* const concorrencia[] = {"deadlock",       "update conflict", "lock conflict",
                                                   "lock time-out",  "concurrent",      "violation of primary or unique key",
                                                   "attempt to store duplicate value"};
        for (const char* sinal : concorrencia) {
            if (texto.contains(QLatin1String(sinal)))
                return Natureza::Concorrencia;
        }
        const int sqlcode = erro.nativeErrorCode().toInt();
        if (sqlcode == -902)
            return Natureza::Conexao;
        if (sqlcode == -913)
            return Natureza::Concorrencia;
        return Dialeto::natureza(erro);
    }

    // No named locks.
    Reserva reserva() const override { return Reserva::LinhaSemEspera; }

    QString relogioSql() const override { return QStringLiteral("SELECT current_timestamp FROM RDB$DATABASE"); }
    QString deNenhumaTabela() const override { return QStringLiteral(" FROM RDB$DATABASE"); }

    QString contaTabelaSql(const QString& tabela) const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(tabela);
    }
    QString precisaoColunaSql(const QString& tabela, const QString& coluna) const override
    {
        return QStringLiteral("SELECT F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                              "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = '%1' AND "
                              "R.RDB$FIELD_NAME = '%2'")
            .arg(tabela, coluna);
    }
    QString alteraTipoColunaSql(const QString& tabela, const QString& coluna, const QString& tipo) const override
    {
        return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(tabela, coluna, tipo);
    }
    QString contaIndiceSql(const QString& tabela, const QString& coluna) const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                              "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = '%1' AND S.RDB$FIELD_NAME = '%2' AND "
                              "S.RDB$FIELD_POSITION = 0")
            .arg(tabela, coluna);
    }

    // One VALUES row per insert: the rows go as a UNION ALL of selects whose values carry the
    // columns' own types (an untyped parameter of a union has none).
    QString insereLinhasSql(const QString& tabela, const QStringList& colunas, const QStringList& tipos,
                            std::size_t linhas) const override
    {
        QStringList valores;
        for (const QString& tipo : tipos)
            valores << QStringLiteral("CAST(? AS ") + tipo + u')';
        const QString linha = QStringLiteral(" select ") + valores.join(QStringLiteral(", ")) + deNenhumaTabela();
        QString sql = QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                      u')';
        for (std::size_t i = 0; i < linhas; ++i)
            sql += (i > 0 ? QStringLiteral(" union all") : QString()) + linha;
        return sql;
    }
};

class DialetoPostgres : public Dialeto {
public:
    DialetoPostgres() : Dialeto(QStringLiteral("Postgres")) {}

    Chave chaveInserir2() const override { return Chave::MaxId; }

    QString consulta2(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString f = filtro;
        f.replace(QStringLiteral("LIKE"), QStringLiteral("ILIKE"));
        f.replace(u'[', QStringLiteral(" CAST("));
        f.replace(u']', QStringLiteral(" as VARCHAR)"));
        f.replace(u'"', u'\'');
        return comFiltro(QStringLiteral("SELECT * FROM ") + tabela, f.isEmpty() ? f : reescritaComum(f)) +
               QStringLiteral(" limit %1 offset %2").arg(kTamanhoPagina).arg(pagina);
    }
};

class DialetoMsSql : public Dialeto {
public:
    DialetoMsSql() : Dialeto(QStringLiteral("MSSQL")) {}
    Chave chaveInserir2() const override { return Chave::MaxId; }
};

}  // namespace

QString Dialeto::reescritaComum(QString filtro)
{
    filtro.replace(u'*', u'%');
    filtro.replace(u'|', u'/');
    filtro.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return filtro;
}

QString Dialeto::decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const
{
    valor = texto;
    return marcador;
}

QString Dialeto::insertSemColunas(const QString& tabela) const
{
    return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" DEFAULT VALUES");
}

QString Dialeto::consultaObjeto(const QString& tabela, const QString& filtro, int /*pagina*/) const
{
    return comFiltro(QStringLiteral("SELECT * FROM ") + tabela, filtro);
}

QString Dialeto::consultaTexto(const QString& consulta, const QString& /*filtro*/, int /*pagina*/) const
{
    return consulta;
}

QString Dialeto::consulta2(const QString& tabela, const QString& filtro, int /*pagina*/) const
{
    return comFiltro(QStringLiteral("SELECT * FROM ") + tabela, filtro.isEmpty() ? filtro : reescritaComum(filtro));
}

bool Dialeto::sessaoEncerrada(const QSqlQuery& consulta) const
{
    return consulta.numRowsAffected() > 0;
}

Dialeto::Natureza Dialeto::natureza(const QSqlError& erro) const
{
    return erro.type() == QSqlError::ConnectionError ? Natureza::Conexao : Natureza::Dados;
}

QString Dialeto::contaTabelaSql(const QString& tabela) const
{
    return QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE UPPER(TABLE_NAME) = '%1'").arg(tabela);
}

QString Dialeto::precisaoColunaSql(const QString& tabela, const QString& coluna) const
{
    return QStringLiteral("SELECT NUMERIC_PRECISION FROM information_schema.COLUMNS WHERE UPPER(TABLE_NAME) = '%1' AND "
                          "UPPER(COLUMN_NAME) = '%2'")
        .arg(tabela, coluna);
}

QString Dialeto::alteraTipoColunaSql(const QString& tabela, const QString& coluna, const QString& tipo) const
{
    return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DATA TYPE %3").arg(tabela, coluna, tipo);
}

QString Dialeto::contaIndiceSql(const QString& /*tabela*/, const QString& /*coluna*/) const
{
    // Standard SQL has no catalogue of indexes.
    return {};
}

QString Dialeto::insereLinhasSql(const QString& tabela, const QStringList& colunas, const QStringList& /*tipos*/,
                                  std::size_t linhas) const
{
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString linha = u'(' + marcas.join(QStringLiteral(", ")) + u')';
    QString sql = QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                  QStringLiteral(") values ");
    for (std::size_t i = 0; i < linhas; ++i)
        sql += (i > 0 ? QStringLiteral(", ") : QString()) + linha;
    return sql;
}

namespace {

/// The dialects a driver of this program opens, in the order the setup dialog offers them.
const std::array<const Dialeto*, 2>& dialetosComDriver()
{
    static const DialetoMySql mysql;
    static const DialetoFirebird firebird;
    static const std::array<const Dialeto*, 2> lista{&mysql, &firebird};
    return lista;
}

}  // namespace

const Dialeto& Dialeto::comDriver(const QString& banco)
{
    // Only a connection actually configured names the dialect; with none (or a name no driver
    // of this program opens) every statement would be built wrong or not at all.
    for (const Dialeto* dialeto : dialetosComDriver()) {
        if (banco == dialeto->nome())
            return *dialeto;
    }
    throw Erro(banco.isEmpty() ? QStringLiteral("Nenhum banco conectado: a instrução foi recusada")
                               : QStringLiteral("Banco de dados \"%1\" desconhecido: a instrução foi recusada").arg(banco));
}

const Dialeto& Dialeto::doBanco(const QString& nome)
{
    for (const Dialeto* dialeto : dialetosComDriver()) {
        if (nome == dialeto->nome())
            return *dialeto;
    }
    static const DialetoPostgres postgres;
    static const DialetoMsSql mssql;
    if (nome == postgres.nome())
        return postgres;
    if (nome == mssql.nome())
        return mssql;
    // Any other name: the baseline, remembered per name so its reference stays valid.
    static std::map<QString, std::unique_ptr<Dialeto>> outros;
    auto& dialeto = outros[nome];
    if (!dialeto)
        dialeto = std::make_unique<Dialeto>(nome);
    return *dialeto;
}

const QStringList& Dialeto::sgbds()
{
    static const QStringList lista = [] {
        QStringList nomes;
        for (const Dialeto* dialeto : dialetosComDriver())
            nomes << dialeto->nome().toUpper();
        return nomes;
    }();
    return lista;
}

QString Dialeto::doSgbd(const QString& sgbd)
{
    // "Conexao.ini" names the kinds as the driver table does, in capitals.
    for (const Dialeto* dialeto : dialetosComDriver()) {
        if (sgbd == dialeto->nome().toUpper())
            return dialeto->nome();
    }
    return {};
}
