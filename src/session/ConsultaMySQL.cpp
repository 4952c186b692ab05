#include "session/ConsultaMySQL.h"

#include "session/ComandosMySQL.h"
#include "session/VinculosMySQL.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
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

}  // namespace

/// One column's buffer for the rows fetched.
struct ConsultaMySQL::Saida {
    long long inteiro = 0;
    double decimal = 0;
    MYSQL_TIME tempo {};
    QByteArray texto;
    unsigned long comprimento = 0;
    my_bool nulo = 0;
    my_bool truncado = 0;
};

ConsultaMySQL::ConsultaMySQL(const QSqlDriver* driver, MYSQL* mysql) : QSqlResult(driver), m_mysql(mysql) {}

ConsultaMySQL::~ConsultaMySQL()
{
    fecha();
}

void ConsultaMySQL::liberaResultado()
{
    if (m_armazenado)
        mysql_stmt_free_result(m_stmt);
    m_armazenado = false;
    m_saidas.clear();
    m_linhas = 0;
    m_linha.clear();
}

void ConsultaMySQL::fecha()
{
    liberaResultado();
    if (m_stmt)
        mysql_stmt_close(m_stmt);
    m_stmt = nullptr;
    m_colunas.clear();
    m_registro.clear();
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
    m_afetadas = -1;
    m_chave = 0;
    if (!m_stmt)
        return false;
    liberaResultado();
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
    if (!m_colunas.empty() && !armazena())
        return false;
    setActive(true);
    return true;
}

bool ConsultaMySQL::armazena()
{
    if (mysql_stmt_store_result(m_stmt) != 0) {
        setLastError(erroMySQL("Unable to store statement results", m_stmt));
        return false;
    }
    m_armazenado = true;
    const std::size_t total = m_colunas.size();
    std::vector<unsigned long> maiores(total, 0);
    if (MYSQL_RES* meta = mysql_stmt_result_metadata(m_stmt)) {
        const MYSQL_FIELD* campos = mysql_fetch_fields(meta);
        for (std::size_t i = 0; i < total; ++i)
            maiores[i] = campos[i].max_length;
        mysql_free_result(meta);
    }
    std::vector<MYSQL_BIND> binds(total);
    m_saidas.assign(total, Saida{});
    for (std::size_t i = 0; i < total; ++i) {
        MYSQL_BIND& b = binds[i];
        Saida& s = m_saidas[i];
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
    // The client library keeps the addresses of the buffers, not the binds.
    if (mysql_stmt_bind_result(m_stmt, binds.data()) != 0) {
        setLastError(erroMySQL("Unable to bind outvalues", m_stmt));
        liberaResultado();
        return false;
    }
    m_linhas = static_cast<int>(mysql_stmt_num_rows(m_stmt));
    return true;
}

void ConsultaMySQL::converteLinha()
{
    const std::size_t total = m_colunas.size();
    m_linha.clear();
    m_linha.reserve(static_cast<qsizetype>(total));
    for (std::size_t i = 0; i < total; ++i) {
        const Coluna& c = m_colunas[i];
        const Saida& s = m_saidas[i];
        const QMetaType tipo = tipoQt(c.tipo, c.flags, c.charset);
        if (s.nulo) {
            m_linha << QVariant(tipo);
            continue;
        }
        if (ehInteiro(c.tipo)) {
            switch (tipo.id()) {
            case QMetaType::LongLong:
                m_linha << QVariant(static_cast<qlonglong>(s.inteiro));
                break;
            case QMetaType::ULongLong:
                m_linha << QVariant(static_cast<qulonglong>(s.inteiro));
                break;
            case QMetaType::UInt:
                m_linha << QVariant(static_cast<uint>(s.inteiro));
                break;
            default:
                m_linha << QVariant(static_cast<int>(s.inteiro));
                break;
            }
        } else if (c.tipo == MYSQL_TYPE_FLOAT || c.tipo == MYSQL_TYPE_DOUBLE) {
            m_linha << QVariant(s.decimal);
        } else if (ehTempo(c.tipo)) {
            const MYSQL_TIME& t = s.tempo;
            const QDate data(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day));
            const QTime hora(static_cast<int>(t.hour), static_cast<int>(t.minute), static_cast<int>(t.second),
                             static_cast<int>(t.second_part / 1000));
            if (c.tipo == MYSQL_TYPE_DATE)
                m_linha << QVariant(data);
            else if (c.tipo == MYSQL_TYPE_TIME)
                m_linha << QVariant(hora);
            else
                m_linha << QVariant(QDateTime(data, hora));
        } else {
            const char* bytes = s.texto.constData();
            const auto comprimento = static_cast<qsizetype>(s.comprimento);
            if (tipo.id() == QMetaType::QByteArray) {
                m_linha << QVariant(QByteArray(bytes, comprimento));
            } else if (ehDecimal(c.tipo)) {
                const QString texto = QString::fromLatin1(bytes, comprimento);
                switch (numericalPrecisionPolicy()) {
                case QSql::HighPrecision:
                    m_linha << QVariant(texto);
                    break;
                case QSql::LowPrecisionInt32:
                    m_linha << QVariant(QVariant(texto.toDouble()).toInt());
                    break;
                case QSql::LowPrecisionInt64:
                    m_linha << QVariant(QVariant(texto.toDouble()).toLongLong());
                    break;
                default:
                    m_linha << QVariant(texto.toDouble());
                    break;
                }
            } else {
                m_linha << QVariant(QString::fromUtf8(bytes, comprimento));
            }
        }
    }
}

bool ConsultaMySQL::fetch(int linha)
{
    if (!isActive() || !m_armazenado || linha < 0 || linha >= m_linhas)
        return false;
    if (linha != at() + 1)
        mysql_stmt_data_seek(m_stmt, static_cast<unsigned long long>(linha));
    const int lida = mysql_stmt_fetch(m_stmt);
    if (lida == MYSQL_NO_DATA)
        return false;
    if (lida != 0) {
        // A value cut short would be a wrong value: the row is refused instead.
        setLastError(lida == MYSQL_DATA_TRUNCATED
                         ? QSqlError(QStringLiteral("QMYSQL: Unable to fetch data"), QStringLiteral("valor truncado"),
                                     QSqlError::StatementError)
                         : erroMySQL("Unable to fetch data", m_stmt));
        return false;
    }
    converteLinha();
    setAt(linha);
    return true;
}

bool ConsultaMySQL::fetchFirst()
{
    return fetch(0);
}

bool ConsultaMySQL::fetchLast()
{
    return fetch(m_linhas - 1);
}

QVariant ConsultaMySQL::data(int coluna)
{
    if (at() < 0 || coluna < 0 || coluna >= m_linha.size())
        return {};
    return m_linha[coluna];
}

bool ConsultaMySQL::isNull(int coluna)
{
    return data(coluna).isNull();
}

int ConsultaMySQL::size()
{
    return isActive() && isSelect() ? m_linhas : -1;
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
    liberaResultado();
}
