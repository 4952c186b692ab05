#include "session/ConsultaMySQL.h"

#include "session/VinculosMySQL.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QTime>

#include <mysql.h>

#include <cstring>
#include <memory>

struct ConsultaMySQL::Coluna {
    enum_field_types tipo;
    unsigned int flags;
    unsigned int charset;
};

namespace {

bool ehInteiro(enum_field_types tipo)
{
    switch (tipo) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

bool ehTempo(enum_field_types tipo)
{
    return tipo == MYSQL_TYPE_DATE || tipo == MYSQL_TYPE_DATETIME || tipo == MYSQL_TYPE_TIMESTAMP || tipo == MYSQL_TYPE_TIME;
}

bool ehDecimal(enum_field_types tipo)
{
    return tipo == MYSQL_TYPE_DECIMAL || tipo == MYSQL_TYPE_NEWDECIMAL;
}

constexpr unsigned int kCharsetBinario = 63;

/// The Qt type of a column, as Qt's MySQL driver gives it.
QMetaType tipoQt(enum_field_types tipo, unsigned int flags, unsigned int charset)
{
    const bool semSinal = (flags & UNSIGNED_FLAG) != 0;
    if (ehInteiro(tipo)) {
        if (tipo == MYSQL_TYPE_LONGLONG)
            return QMetaType(semSinal ? QMetaType::ULongLong : QMetaType::LongLong);
        return QMetaType(semSinal ? QMetaType::UInt : QMetaType::Int);
    }
    switch (tipo) {
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case MYSQL_TYPE_TIME:
        return QMetaType(QMetaType::QTime);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    default:
        return QMetaType((flags & BINARY_FLAG) && charset == kCharsetBinario ? QMetaType::QByteArray : QMetaType::QString);
    }
}

/// One column's buffer for the rows fetched.
struct Saida {
    long long inteiro = 0;
    double decimal = 0;
    MYSQL_TIME tempo {};
    QByteArray texto;
    unsigned long comprimento = 0;
    my_bool nulo = 0;
    my_bool truncado = 0;
};

}  // namespace

ConsultaMySQL::ConsultaMySQL(const QSqlDriver* driver, MYSQL* mysql) : QSqlResult(driver), m_mysql(mysql) {}

ConsultaMySQL::~ConsultaMySQL()
{
    fecha();
}

void ConsultaMySQL::fecha()
{
    if (m_stmt)
        mysql_stmt_close(m_stmt);
    m_stmt = nullptr;
    m_colunas.clear();
    m_registro.clear();
    m_linhas.clear();
}

bool ConsultaMySQL::prepare(const QString& sql)
{
    fecha();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    m_stmt = mysql_stmt_init(m_mysql);
    if (!m_stmt) {
        setLastError(erroMySQL("Unable to prepare statement", m_mysql));
        return false;
    }
    const QByteArray texto = sql.toUtf8();
    if (mysql_stmt_prepare(m_stmt, texto.constData(), static_cast<unsigned long>(texto.size())) != 0) {
        setLastError(erroMySQL("Unable to prepare statement", m_stmt));
        fecha();
        return false;
    }
    if (MYSQL_RES* meta = mysql_stmt_result_metadata(m_stmt)) {
        const unsigned int total = mysql_num_fields(meta);
        const MYSQL_FIELD* campos = mysql_fetch_fields(meta);
        for (unsigned int i = 0; i < total; ++i) {
            const MYSQL_FIELD& c = campos[i];
            m_colunas.push_back({c.type, c.flags, c.charsetnr});
            QSqlField campo(QString::fromUtf8(c.name, static_cast<qsizetype>(c.name_length)), tipoQt(c.type, c.flags, c.charsetnr),
                            QString::fromUtf8(c.table, static_cast<qsizetype>(c.table_length)));
            m_registro.append(campo);
        }
        mysql_free_result(meta);
        // The longest value of each column is known once the rows are stored: the buffers are
        // sized by it and no value comes back cut.
        const my_bool sim = 1;
        mysql_stmt_attr_set(m_stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &sim);
    }
    setSelect(!m_colunas.empty());
    return true;
}

bool ConsultaMySQL::reset(const QString& sql)
{
    return prepare(sql) && exec();
}

bool ConsultaMySQL::exec()
{
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    m_linhas.clear();
    m_afetadas = -1;
    m_chave = 0;
    if (!m_stmt)
        return false;
    const QVariantList valores = QSqlResult::boundValues();
    if (mysql_stmt_param_count(m_stmt) != static_cast<unsigned long>(valores.size())) {
        setLastError(QSqlError(QStringLiteral("QMYSQL: Unable to bind value"),
                               QStringLiteral("%1 valores para %2 parâmetros").arg(valores.size()).arg(mysql_stmt_param_count(m_stmt)),
                               QSqlError::StatementError));
        return false;
    }
    VinculosMySQL vinculos(valores);
    if (!valores.isEmpty() && mysql_stmt_bind_param(m_stmt, vinculos.binds()) != 0) {
        setLastError(erroMySQL("Unable to bind value", m_stmt));
        return false;
    }
    if (mysql_stmt_execute(m_stmt) != 0) {
        setLastError(erroMySQL("Unable to execute statement", m_stmt));
        return false;
    }
    m_afetadas = static_cast<qint64>(mysql_stmt_affected_rows(m_stmt));
    m_chave = static_cast<quint64>(mysql_stmt_insert_id(m_stmt));
    if (!m_colunas.empty() && !leLinhas())
        return false;
    setActive(true);
    return true;
}

bool ConsultaMySQL::leLinhas()
{
    if (mysql_stmt_store_result(m_stmt) != 0) {
        setLastError(erroMySQL("Unable to store statement results", m_stmt));
        return false;
    }
    struct Liberacao {
        MYSQL_STMT* stmt;
        ~Liberacao() { mysql_stmt_free_result(stmt); }
    } liberacao{m_stmt};
    const std::size_t total = m_colunas.size();
    std::vector<unsigned long> maiores(total, 0);
    if (MYSQL_RES* meta = mysql_stmt_result_metadata(m_stmt)) {
        const MYSQL_FIELD* campos = mysql_fetch_fields(meta);
        for (std::size_t i = 0; i < total; ++i)
            maiores[i] = campos[i].max_length;
        mysql_free_result(meta);
    }
    std::vector<MYSQL_BIND> binds(total);
    std::vector<Saida> saidas(total);
    for (std::size_t i = 0; i < total; ++i) {
        MYSQL_BIND& b = binds[i];
        Saida& s = saidas[i];
        std::memset(&b, 0, sizeof b);
        const Coluna& c = m_colunas[i];
        if (ehInteiro(c.tipo)) {
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &s.inteiro;
            b.is_unsigned = (c.flags & UNSIGNED_FLAG) ? 1 : 0;
        } else if (c.tipo == MYSQL_TYPE_FLOAT || c.tipo == MYSQL_TYPE_DOUBLE) {
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &s.decimal;
        } else if (ehTempo(c.tipo)) {
            b.buffer_type = c.tipo;
            b.buffer = &s.tempo;
            b.buffer_length = sizeof(MYSQL_TIME);
        } else {
            s.texto.resize(static_cast<qsizetype>(maiores[i]) + 1);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = s.texto.data();
            b.buffer_length = static_cast<unsigned long>(s.texto.size());
        }
        b.length = &s.comprimento;
        b.is_null = &s.nulo;
        b.error = &s.truncado;
    }
    if (mysql_stmt_bind_result(m_stmt, binds.data()) != 0) {
        setLastError(erroMySQL("Unable to bind outvalues", m_stmt));
        return false;
    }
    m_linhas.reserve(static_cast<std::size_t>(mysql_stmt_num_rows(m_stmt)));
    for (;;) {
        const int lida = mysql_stmt_fetch(m_stmt);
        if (lida == MYSQL_NO_DATA)
            break;
        if (lida != 0) {
            // A value cut short would be a wrong value: the statement fails instead.
            setLastError(lida == MYSQL_DATA_TRUNCATED
                             ? QSqlError(QStringLiteral("QMYSQL: Unable to fetch data"), QStringLiteral("valor truncado"),
                                         QSqlError::StatementError)
                             : erroMySQL("Unable to fetch data", m_stmt));
            m_linhas.clear();
            return false;
        }
        QVariantList linha;
        linha.reserve(static_cast<qsizetype>(total));
        for (std::size_t i = 0; i < total; ++i) {
            const Coluna& c = m_colunas[i];
            const Saida& s = saidas[i];
            const QMetaType tipo = tipoQt(c.tipo, c.flags, c.charset);
            if (s.nulo) {
                linha << QVariant(tipo);
                continue;
            }
            if (ehInteiro(c.tipo)) {
                switch (tipo.id()) {
                case QMetaType::LongLong:
                    linha << QVariant(static_cast<qlonglong>(s.inteiro));
                    break;
                case QMetaType::ULongLong:
                    linha << QVariant(static_cast<qulonglong>(s.inteiro));
                    break;
                case QMetaType::UInt:
                    linha << QVariant(static_cast<uint>(s.inteiro));
                    break;
                default:
                    linha << QVariant(static_cast<int>(s.inteiro));
                    break;
                }
            } else if (c.tipo == MYSQL_TYPE_FLOAT || c.tipo == MYSQL_TYPE_DOUBLE) {
                linha << QVariant(s.decimal);
            } else if (ehTempo(c.tipo)) {
                const MYSQL_TIME& t = s.tempo;
                const QDate data(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day));
                const QTime hora(static_cast<int>(t.hour), static_cast<int>(t.minute), static_cast<int>(t.second),
                                 static_cast<int>(t.second_part / 1000));
                if (c.tipo == MYSQL_TYPE_DATE)
                    linha << QVariant(data);
                else if (c.tipo == MYSQL_TYPE_TIME)
                    linha << QVariant(hora);
                else
                    linha << QVariant(QDateTime(data, hora));
            } else {
                const char* bytes = s.texto.constData();
                const auto comprimento = static_cast<qsizetype>(s.comprimento);
                if (tipo.id() == QMetaType::QByteArray) {
                    linha << QVariant(QByteArray(bytes, comprimento));
                } else if (ehDecimal(c.tipo)) {
                    const QString texto = QString::fromLatin1(bytes, comprimento);
                    switch (numericalPrecisionPolicy()) {
                    case QSql::HighPrecision:
                        linha << QVariant(texto);
                        break;
                    case QSql::LowPrecisionInt32:
                        linha << QVariant(QVariant(texto.toDouble()).toInt());
                        break;
                    case QSql::LowPrecisionInt64:
                        linha << QVariant(QVariant(texto.toDouble()).toLongLong());
                        break;
                    default:
                        linha << QVariant(texto.toDouble());
                        break;
                    }
                } else {
                    linha << QVariant(QString::fromUtf8(bytes, comprimento));
                }
            }
        }
        m_linhas.push_back(std::move(linha));
    }
    return true;
}

bool ConsultaMySQL::fetch(int linha)
{
    if (!isActive() || linha < 0 || static_cast<std::size_t>(linha) >= m_linhas.size())
        return false;
    setAt(linha);
    return true;
}

bool ConsultaMySQL::fetchFirst()
{
    return fetch(0);
}

bool ConsultaMySQL::fetchLast()
{
    return fetch(static_cast<int>(m_linhas.size()) - 1);
}

QVariant ConsultaMySQL::data(int coluna)
{
    const int linha = at();
    if (linha < 0 || static_cast<std::size_t>(linha) >= m_linhas.size() || coluna < 0 ||
        coluna >= m_linhas[static_cast<std::size_t>(linha)].size())
        return {};
    return m_linhas[static_cast<std::size_t>(linha)][coluna];
}

bool ConsultaMySQL::isNull(int coluna)
{
    return data(coluna).isNull();
}

int ConsultaMySQL::size()
{
    return isActive() && isSelect() ? static_cast<int>(m_linhas.size()) : -1;
}

int ConsultaMySQL::numRowsAffected()
{
    return static_cast<int>(m_afetadas);
}

QSqlRecord ConsultaMySQL::record() const
{
    return m_registro;
}

QVariant ConsultaMySQL::lastInsertId() const
{
    return m_chave > 0 ? QVariant(static_cast<qulonglong>(m_chave)) : QVariant();
}

QVariant ConsultaMySQL::handle() const
{
    return {};
}

void ConsultaMySQL::detachFromResultSet()
{
    m_linhas.clear();
}
