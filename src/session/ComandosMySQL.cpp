#include "session/ComandosMySQL.h"

#include "platform/Erro.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <mysql.h>

#include <cstring>
#include <vector>

namespace {

QSqlError erroDoComando(const char* oQue, MYSQL_STMT* stmt)
{
    // Worded as Qt's driver words a failed statement, so that the log and the classification
    // of failures (by the server's error number) read the same whichever path ran it.
    return QSqlError(QStringLiteral("QMYSQL: ") + QString::fromLatin1(oQue), QString::fromUtf8(mysql_stmt_error(stmt)),
                     QSqlError::StatementError, QString::number(mysql_stmt_errno(stmt)));
}

QSqlError erroDaConexao(const char* oQue, MYSQL* mysql)
{
    return QSqlError(QStringLiteral("QMYSQL: ") + QString::fromLatin1(oQue), QString::fromUtf8(mysql_error(mysql)),
                     QSqlError::StatementError, QString::number(mysql_errno(mysql)));
}

/// The buffers one execution binds; reserved up front, so that the addresses handed to the
/// client library stay put while values are added.
struct Vinculos {
    explicit Vinculos(qsizetype n)
    {
        const auto total = static_cast<std::size_t>(n);
        binds.resize(total);
        textos.reserve(total);
        inteiros.reserve(total);
        decimais.reserve(total);
        tempos.reserve(total);
        comprimentos.reserve(total);
    }
    std::vector<MYSQL_BIND> binds;
    std::vector<QByteArray> textos;
    std::vector<long long> inteiros;
    std::vector<double> decimais;
    std::vector<MYSQL_TIME> tempos;
    std::vector<unsigned long> comprimentos;
};

void vinculaTempo(MYSQL_BIND& b, Vinculos& v, enum_field_types tipo, const QDate& data, const QTime& hora)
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
    v.tempos.push_back(t);
    b.buffer_type = tipo;
    b.buffer = &v.tempos.back();
    b.buffer_length = sizeof(MYSQL_TIME);
}

void vinculaTexto(MYSQL_BIND& b, Vinculos& v, QByteArray bytes, enum_field_types tipo)
{
    v.textos.push_back(std::move(bytes));
    v.comprimentos.push_back(static_cast<unsigned long>(v.textos.back().size()));
    b.buffer_type = tipo;
    b.buffer = const_cast<char*>(v.textos.back().constData());
    b.buffer_length = v.comprimentos.back();
    b.length = &v.comprimentos.back();
}

/// One value bound the way Qt's MySQL driver binds its type.
void vincula(MYSQL_BIND& b, Vinculos& v, const QVariant& valor)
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
        v.inteiros.push_back(valor.toLongLong());
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &v.inteiros.back();
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        v.inteiros.push_back(static_cast<long long>(valor.toULongLong()));
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &v.inteiros.back();
        b.is_unsigned = 1;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        v.decimais.push_back(valor.toDouble());
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &v.decimais.back();
        return;
    case QMetaType::QDate:
        vinculaTempo(b, v, MYSQL_TYPE_DATE, valor.toDate(), QTime());
        return;
    case QMetaType::QTime:
        vinculaTempo(b, v, MYSQL_TYPE_TIME, QDate(), valor.toTime());
        return;
    case QMetaType::QDateTime: {
        const QDateTime momento = valor.toDateTime();
        vinculaTempo(b, v, MYSQL_TYPE_DATETIME, momento.date(), momento.time());
        return;
    }
    case QMetaType::QByteArray:
        vinculaTexto(b, v, valor.toByteArray(), MYSQL_TYPE_BLOB);
        return;
    default:
        vinculaTexto(b, v, valor.toString().toUtf8(), MYSQL_TYPE_STRING);
        return;
    }
}

}  // namespace

ComandosMySQL::~ComandosMySQL()
{
    esvazia();
}

MYSQL* ComandosMySQL::handleDe(const QVariant& handleDoDriver)
{
    // Qt names the type by the structure behind the client library's typedef.
    const char* tipo = handleDoDriver.isValid() ? handleDoDriver.typeName() : nullptr;
    if (!tipo || (qstrcmp(tipo, "st_mysql*") != 0 && qstrcmp(tipo, "MYSQL*") != 0))
        return nullptr;
    return *static_cast<MYSQL* const*>(handleDoDriver.constData());
}

void ComandosMySQL::esvazia()
{
    for (auto& [texto, stmt] : m_lista)
        mysql_stmt_close(stmt);
    m_lista.clear();
    m_indice.clear();
    m_mysql = nullptr;
}

MYSQL_STMT* ComandosMySQL::preparado(MYSQL* mysql, const QString& sql, Execucao& falha, bool& preparou)
{
    // A handle that changed (the connection was opened again) took its statements with it.
    if (mysql != m_mysql) {
        esvazia();
        m_mysql = mysql;
    }
    const auto achado = m_indice.find(sql);
    if (achado != m_indice.end()) {
        m_lista.splice(m_lista.begin(), m_lista, achado->second);
        return achado->second->second;
    }
    MYSQL_STMT* stmt = mysql_stmt_init(mysql);
    if (!stmt) {
        falha.erro = erroDaConexao("Unable to prepare statement", mysql);
        return nullptr;
    }
    const QByteArray texto = sql.toUtf8();
    preparou = true;
    if (mysql_stmt_prepare(stmt, texto.constData(), static_cast<unsigned long>(texto.size())) != 0) {
        falha.erro = erroDoComando("Unable to prepare statement", stmt);
        mysql_stmt_close(stmt);
        return nullptr;
    }
    if (mysql_stmt_field_count(stmt) != 0) {
        mysql_stmt_close(stmt);
        throw Erro(QStringLiteral("Instrução que devolve linhas executada como comando [") + sql + u']');
    }
    m_lista.emplace_front(sql, stmt);
    m_indice[sql] = m_lista.begin();
    if (m_lista.size() > kCapacidade) {
        mysql_stmt_close(m_lista.back().second);
        m_indice.erase(m_lista.back().first);
        m_lista.pop_back();
    }
    return stmt;
}

ComandosMySQL::Execucao ComandosMySQL::executa(MYSQL* mysql, const QString& sql, const QVariantList& valores, bool& preparou)
{
    Execucao resultado;
    preparou = false;
    MYSQL_STMT* stmt = preparado(mysql, sql, resultado, preparou);
    if (!stmt)
        return resultado;
    if (mysql_stmt_param_count(stmt) != static_cast<unsigned long>(valores.size()))
        throw Erro(QStringLiteral("A instrução pede %1 valores e recebeu %2 [")
                       .arg(mysql_stmt_param_count(stmt))
                       .arg(valores.size()) +
                   sql + u']');
    Vinculos vinculos(valores.size());
    for (qsizetype i = 0; i < valores.size(); ++i)
        vincula(vinculos.binds[static_cast<std::size_t>(i)], vinculos, valores[i]);
    if (!valores.isEmpty() && mysql_stmt_bind_param(stmt, vinculos.binds.data()) != 0) {
        resultado.erro = erroDoComando("Unable to bind value", stmt);
        return resultado;
    }
    if (mysql_stmt_execute(stmt) != 0) {
        resultado.erro = erroDoComando("Unable to execute statement", stmt);
        return resultado;
    }
    resultado.executada = true;
    resultado.linhasAfetadas = static_cast<qint64>(mysql_stmt_affected_rows(stmt));
    resultado.chaveGerada = static_cast<quint64>(mysql_stmt_insert_id(stmt));
    return resultado;
}

std::pair<QString, QVariantList> comMarcadoresPosicionais(const QString& sql,
                                                          const std::vector<std::pair<QString, QVariant>>& parametros)
{
    QString texto;
    texto.reserve(sql.size());
    QVariantList valores;
    QChar aspas;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            texto += c;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            aspas = c;
            texto += c;
            continue;
        }
        const bool nome = c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_') &&
                          (i == 0 || sql[i - 1] != u':');
        if (!nome) {
            texto += c;
            continue;
        }
        qsizetype fim = i + 1;
        while (fim < sql.size() && (sql[fim].isLetterOrNumber() || sql[fim] == u'_'))
            ++fim;
        const QStringView marcador = QStringView(sql).mid(i, fim - i);
        bool achado = false;
        for (const auto& [chave, valor] : parametros) {
            if (chave == marcador) {
                valores << valor;
                achado = true;
                break;
            }
        }
        if (!achado)
            throw Erro(QStringLiteral("Sem valor para %1 [").arg(marcador) + sql + u']');
        texto += u'?';
        i = fim - 1;
    }
    return {texto, valores};
}
