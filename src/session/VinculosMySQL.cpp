#include "session/VinculosMySQL.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

VinculosMySQL::VinculosMySQL(const QVariantList& valores)
{
    const auto total = static_cast<std::size_t>(valores.size());
    m_binds.resize(total);
    m_textos.reserve(total);
    m_inteiros.reserve(total);
    m_decimais.reserve(total);
    m_tempos.reserve(total);
    m_comprimentos.reserve(total);
    for (std::size_t i = 0; i < total; ++i)
        vincula(m_binds[i], valores[static_cast<qsizetype>(i)]);
}

void VinculosMySQL::vinculaTempo(MYSQL_BIND& b, enum_field_types tipo, const QDate& data, const QTime& hora)
{
    MYSQL_TIME t {};
    if (data.isValid()) {
        t.year = static_cast<unsigned>(data.year());
        t.month = static_cast<unsigned>(data.month());
        t.day = static_cast<unsigned>(data.day());
    }
    if (hora.isValid()) {
        t.hour = static_cast<unsigned>(hora.hour());
        t.minute = static_cast<unsigned>(hora.minute());
        t.second = static_cast<unsigned>(hora.second());
        t.second_part = static_cast<unsigned long>(hora.msec()) * 1000;
    }
    t.time_type = tipo == MYSQL_TYPE_DATE ? MYSQL_TIMESTAMP_DATE
                  : tipo == MYSQL_TYPE_TIME ? MYSQL_TIMESTAMP_TIME
                                            : MYSQL_TIMESTAMP_DATETIME;
    m_tempos.push_back(t);
    b.buffer_type = tipo;
    b.buffer = &m_tempos.back();
    b.buffer_length = sizeof(MYSQL_TIME);
}

void VinculosMySQL::vinculaTexto(MYSQL_BIND& b, QByteArray bytes, enum_field_types tipo)
{
    m_textos.push_back(std::move(bytes));
    m_comprimentos.push_back(static_cast<unsigned long>(m_textos.back().size()));
    b.buffer_type = tipo;
    b.buffer = const_cast<char*>(m_textos.back().constData());
    b.buffer_length = m_comprimentos.back();
    b.length = &m_comprimentos.back();
}

void VinculosMySQL::vincula(MYSQL_BIND& b, const QVariant& valor)
{
    std::memset(&b, 0, sizeof b);
    if (valor.isNull()) {
        b.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (valor.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        m_inteiros.push_back(valor.toLongLong());
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &m_inteiros.back();
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        m_inteiros.push_back(static_cast<long long>(valor.toULongLong()));
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &m_inteiros.back();
        b.is_unsigned = 1;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        m_decimais.push_back(valor.toDouble());
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &m_decimais.back();
        return;
    case QMetaType::QDate:
        vinculaTempo(b, MYSQL_TYPE_DATE, valor.toDate(), QTime());
        return;
    case QMetaType::QTime:
        vinculaTempo(b, MYSQL_TYPE_TIME, QDate(), valor.toTime());
        return;
    case QMetaType::QDateTime: {
        const QDateTime momento = valor.toDateTime();
        vinculaTempo(b, MYSQL_TYPE_DATETIME, momento.date(), momento.time());
        return;
    }
    case QMetaType::QByteArray:
        vinculaTexto(b, valor.toByteArray(), MYSQL_TYPE_BLOB);
        return;
    default:
        vinculaTexto(b, valor.toString().toUtf8(), MYSQL_TYPE_STRING);
        return;
    }
}

QSqlError erroMySQL(const char* oQue, MYSQL_STMT* stmt)
{
    return QSqlError(QStringLiteral("QMYSQL: ") + QString::fromLatin1(oQue), QString::fromUtf8(mysql_stmt_error(stmt)),
                     QSqlError::StatementError, QString::number(mysql_stmt_errno(stmt)));
}

QSqlError erroMySQL(const char* oQue, MYSQL* mysql)
{
    return QSqlError(QStringLiteral("QMYSQL: ") + QString::fromLatin1(oQue), QString::fromUtf8(mysql_error(mysql)),
                     QSqlError::StatementError, QString::number(mysql_errno(mysql)));
}
