#pragma once

#include <QSqlError>
#include <QSqlField>
#include <QVariant>

#include <mysql.h>

#include <vector>

/// The values of one execution bound for MariaDB's client library the way Qt's MySQL driver
/// binds their types (texts as UTF-8, whole numbers as 64-bit, dates and times as the client's
/// time structure, null as null). The buffers live as long as the object.
class VinculosMySQL {
public:
    explicit VinculosMySQL(const QVariantList& valores);
    MYSQL_BIND* binds() { return m_binds.data(); }

private:
    void vincula(MYSQL_BIND& b, const QVariant& valor);
    void vinculaTempo(MYSQL_BIND& b, enum_field_types tipo, const QDate& data, const QTime& hora);
    void vinculaTexto(MYSQL_BIND& b, QByteArray bytes, enum_field_types tipo);

    // Reserved up front: the addresses handed to the client library stay put.
    std::vector<MYSQL_BIND> m_binds;
    std::vector<QByteArray> m_textos;
    std::vector<long long> m_inteiros;
    std::vector<double> m_decimais;
    std::vector<MYSQL_TIME> m_tempos;
    std::vector<unsigned long> m_comprimentos;
};

/// A failed statement worded as Qt's MySQL driver words it ("<server text> QMYSQL: <what>", the
/// server's error number as the native code), so that the log and the weighing of failures read
/// the same whichever path ran it.
QSqlError erroMySQL(const char* oQue, MYSQL_STMT* stmt);
QSqlError erroMySQL(const char* oQue, MYSQL* mysql);
